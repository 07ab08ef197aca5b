// Writers of the feature database files, byte for byte in the layout the
// loaders read (little-endian whatever the host).
#include "libs/glyphon/Kernel/classify/FeatureDatabase.h"

#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <bit>
#include <cstring>
#include <limits>
#include <vector>

namespace ocr::featuredb {

namespace {

// The whole file image is built in memory first, so a writer that refuses its arguments halfway
// through has not yet touched the disk and a file from an earlier run stays as it was.
class Bytes {
public:
    void i16(int v)
    {
        // Going through unsigned keeps the two's complement pattern: -2 becomes 0xFFFE and is
        // stored as FE FF. Bits above the sixteenth are dropped.
        auto u = static_cast<uint16_t>(v);
        out_.push_back(static_cast<uint8_t>(u & 0xFF));
        out_.push_back(static_cast<uint8_t>(u >> 8));
    }
    void i32(int32_t v)
    {
        auto u = static_cast<uint32_t>(v);
        for (int s = 0; s < 32; s += 8)
            out_.push_back(static_cast<uint8_t>((u >> s) & 0xFF));
    }
    // The bit pattern is stored, not the converted value: 1.0f is 0x3F800000 and goes out as 00 00
    // 80 3F.
    void f32(float v) { i32(static_cast<int32_t>(std::bit_cast<uint32_t>(v))); }
    void raw(const uint8_t* p, size_t n) { out_.insert(out_.end(), p, p + n); }
    void zeros(size_t n) { out_.insert(out_.end(), n, 0); }

    int save(const char* path) const
    {
        if (!path)
            return -1;
        FILE* f = OCR_fopen(path, "wb");
        if (!f)
            return -1;
        // An empty buffer counts as success and leaves a file of zero length.
        bool ok = out_.empty() || OCR_fwrite(out_.data(), 1, out_.size(), f) == out_.size();
        // The close stands first in the expression so that it also runs after a short write. Its
        // result counts because buffered bytes may reach the disk only then. After a failure the
        // partial file is not removed.
        ok = (OCR_fclose(f) == 0) && ok;
        return ok ? 1 : -1;
    }

private:
    std::vector<uint8_t> out_;
};

// Counts go into signed 16-bit words, so the limit is 32767, not 65535.
bool fitsInt16(size_t n) { return n <= static_cast<size_t>(std::numeric_limits<int16_t>::max()); }
bool int16Value(int v) { return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max(); }

} // namespace

int write_class_table(const char* path, std::span<const int32_t> codes)
{
    if (!fitsInt16(codes.size()))
        return -1;
    Bytes b;
    b.i16(0);
    b.i16(static_cast<int>(codes.size()));
    for (int32_t c : codes) {
        if (!int16Value(c))
            return -1;
        b.i16(c);
    }
    return b.save(path);
}

int write_permutation(const char* path, std::span<const uint8_t> order)
{
    Bytes b;
    b.raw(order.data(), order.size());
    return b.save(path);
}

int write_weights(const char* path, std::span<const float> weights)
{
    if (!fitsInt16(weights.size()))
        return -1;
    // The float follows the 16-bit word without padding, so the weights begin at byte 6 and two of
    // them make a file of 14 bytes.
    Bytes b;
    b.i16(static_cast<int>(weights.size()));
    b.f32(0.0f);
    for (float w : weights)
        b.f32(w);
    return b.save(path);
}

int write_class_records(const char* path, std::span<const uint8_t> vectors, int dim, bool prefixed)
{
    // dim is tested first because it is the divisor of the remainder, and a negative value would
    // turn into a huge size_t.
    if (dim < 1 || vectors.size() % static_cast<size_t>(dim) != 0)
        return -1;
    Bytes b;
    for (size_t at = 0; at < vectors.size(); at += static_cast<size_t>(dim)) {
        if (prefixed)
            b.zeros(FEATDB_RECORD_PREFIX);
        b.raw(vectors.data() + at, static_cast<size_t>(dim));
    }
    return b.save(path);
}

int write_coded_class_records(const char* path, std::span<const uint8_t> vectors, int dim,
                              std::span<const int32_t> codes)
{
    // Only whole sets pass: with 3 codes and dim 4 the vectors must be a multiple of 12 bytes.
    // Empty vectors pass too and give an empty file.
    if (dim < 1 || codes.empty() || vectors.size() % (static_cast<size_t>(dim) * codes.size()) != 0)
        return -1;
    Bytes b;
    size_t record = 0;
    for (size_t at = 0; at < vectors.size(); at += static_cast<size_t>(dim), ++record) {
        // The codes start over with each set: with 3 codes, record 4 is class 1 of the second set
        // and gets codes[1].
        b.i16(static_cast<int16_t>(codes[record % codes.size()]));
        b.raw(vectors.data() + at, static_cast<size_t>(dim));
    }
    return b.save(path);
}

int write_new_t_transform(const char* path, int reducedDim, int rawDim, std::span<const float> projection)
{
    // The factors are widened before multiplying, so the product is not computed in int, where
    // large dimensions would overflow.
    if (reducedDim < 1 || rawDim < 1 ||
        projection.size() != static_cast<size_t>(reducedDim) * static_cast<size_t>(rawDim))
        return -1;
    Bytes b;
    b.i32(reducedDim);
    b.i32(rawDim);
    for (float v : projection)
        b.f32(v);
    return b.save(path);
}

int write_new_t_references(const char* path, std::span<const int32_t> factors, std::span<const uint8_t> vectors)
{
    // The number of factors is also the record length: 3 factors and 9 vector bytes make 3
    // records. That record count is not stored in the file.
    if (factors.empty() || vectors.size() % factors.size() != 0 ||
        factors.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return -1;
    Bytes b;
    b.i32(static_cast<int32_t>(factors.size()));
    for (int32_t f : factors)
        b.i32(f);
    b.raw(vectors.data(), vectors.size());
    return b.save(path);
}

int write_peripheral_means(const char* path, std::span<const int16_t> means)
{
    // The file has no header, so the size must match exactly: 80 * 48 = 3840 values, or 7680
    // bytes.
    if (means.size() != static_cast<size_t>(FEATDB_PERIPHERAL_CLUSTERS) * RECOG_PHER_DIM)
        return -1;
    Bytes b;
    for (int16_t v : means)
        b.i16(v);
    return b.save(path);
}

int write_peripheral_factors(const char* path, std::span<const int16_t> factors)
{
    if (factors.size() != RECOG_PHER_DIM)
        return -1;
    Bytes b;
    for (int16_t v : factors)
        b.i16(v);
    return b.save(path);
}

int write_class_sets(const char* path, std::span<const uint8_t> sets, int setBytes)
{
    if (setBytes < 1 || sets.size() % static_cast<size_t>(setBytes) != 0)
        return -1;
    Bytes b;
    // With setBytes 3, six input bytes become two records of 5 bytes, 10 in all.
    for (size_t at = 0; at < sets.size(); at += static_cast<size_t>(setBytes)) {
        b.zeros(FEATDB_RECORD_PREFIX);
        b.raw(sets.data() + at, static_cast<size_t>(setBytes));
    }
    return b.save(path);
}

int write_cluster_info(const char* path, int clusterCount, std::span<const float> variances)
{
    // int16Value lets negative numbers through, so they are refused separately; zero clusters are
    // accepted.
    if (!int16Value(clusterCount) || clusterCount < 0 || !fitsInt16(variances.size()))
        return -1;
    Bytes b;
    b.i16(clusterCount);
    b.i16(static_cast<int>(variances.size()));
    for (float v : variances)
        b.f32(v);
    return b.save(path);
}

int write_cluster_means(const char* path, std::span<const float> means)
{
    // No row length is given or stored here, so the caller must pass whole rows that agree with
    // the dimension in the cluster info file.
    Bytes b;
    for (float v : means)
        b.f32(v);
    return b.save(path);
}

int write_cosine_divisors(const char* path, std::span<const float> divisors)
{
    if (divisors.size() != RECOG_COS_DIM)
        return -1;
    Bytes b;
    for (int j = 0; j < RECOG_COS_DIM; ++j)
        b.f32(0.0f);
    for (float v : divisors)
        b.f32(v);
    return b.save(path);
}

int write_gradient_clusters(const char* path, int classCount, std::span<const float> scales,
                            std::span<const float> means, std::span<const uint8_t> sets)
{
    const size_t dim = scales.size();
    if (classCount < 1 || !int16Value(classCount) || dim < 1 || !fitsInt16(dim) || means.size() % dim != 0)
        return -1;
    const size_t clusters = means.size() / dim;
    // Rounds up to whole bytes: 9 classes need (9 + 7) / 8 = 2 bytes, 8 classes need 1.
    const size_t setBytes = (static_cast<size_t>(classCount) + 7) / 8;
    if (!fitsInt16(clusters) || sets.size() != clusters * setBytes)
        return -1;
    Bytes b;
    b.i16(classCount);
    b.i16(static_cast<int>(clusters));
    b.i16(static_cast<int>(dim));
    for (float v : scales)
        b.f32(v);
    // Means and sets arrive as separate arrays but are interleaved in the file. With dim 2 and 9
    // classes each cluster takes 8 + 2 = 10 bytes.
    for (size_t c = 0; c < clusters; ++c) {
        for (size_t j = 0; j < dim; ++j)
            b.f32(means[c * dim + j]);
        b.raw(sets.data() + c * setBytes, setBytes);
    }
    return b.save(path);
}

int write_font_class_list(const char* path, std::span<const int16_t> codes)
{
    if (!fitsInt16(codes.size()))
        return -1;
    Bytes b;
    b.i16(0);
    b.i16(static_cast<int>(codes.size()));
    for (int16_t c : codes)
        b.i16(c);
    return b.save(path);
}

} // namespace ocr::featuredb
