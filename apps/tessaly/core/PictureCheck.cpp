#include "apps/tessaly/core/PictureCheck.h"

#include "apps/tessaly/core/PrintObject.h"
#include "platform/imageio/ImageIO.h"
#include "platform/imageio/Orientation.h"
#include "platform/ui/FailureAlert.h"

#include <atomic>
#include <cerrno>
#include <functional>
#include <thread>
#include <cmath>
#include <cstdint>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace io = suite::imageio;

// The small copy decoded to prove a picture opens (the JPEG decoder makes it
// at a fraction of the picture's size).
constexpr int kProbeSide = 64;
// The failure alert's phrases: "Could not open these pictures."
constexpr char kOpenAction[] = "open";
constexpr char kOpenSeveralAction[] = "open these pictures";
constexpr char kPrintAction[] = "print";
constexpr char kPrintSeveralAction[] = "print these pictures";
constexpr char kDamaged[] = "The picture is damaged and cannot be read.";
// Resolutions a file could claim that no picture has.
constexpr double kMostDpi = 1e5;

bool overLimits(const io::ImageProperties& p) {
  const io::ResourceLimits limits = io::resourceLimits();
  const auto w = static_cast<std::uint64_t>(p.pixelWidth), h = static_cast<std::uint64_t>(p.pixelHeight);
  return (limits.width && w > limits.width) || (limits.height && h > limits.height) ||
         (limits.areaPixels && w * h > limits.areaPixels);
}

std::string reasonOf(const io::Error& error, const std::optional<io::ImageProperties>& p) {
  switch (error.code) {
    case io::ErrorCode::notFound:
      return suite::ui::reasonText(suite::ui::failureReasonForErrno(ENOENT));
    case io::ErrorCode::unreadable:
      return "The file cannot be read (" + error.message + ").";
    case io::ErrorCode::unsupportedFormat:
      return "It is not a picture in a format that can be printed.";
    case io::ErrorCode::tooLarge:
      // A decoder that stops without a word is taken for one refusing the
      // size; a picture within the limits was cut short or damaged.
      if (p && !overLimits(*p)) return kDamaged;
      if (p)
        return "The picture is too large to print (" + std::to_string(p->pixelWidth) + " \u00d7 " +
               std::to_string(p->pixelHeight) + " pixels).";
      return "The picture is too large to print.";
    default:
      return kDamaged;
  }
}

int dpiOf(const std::optional<double>& dpi) {
  if (!dpi || !std::isfinite(*dpi) || *dpi < 1 || *dpi > kMostDpi) return kDefaultResolution;
  return static_cast<int>(*dpi);
}

std::unique_ptr<io::ImageSource> openOrSay(const std::string& path, PictureProblem& problem) {
  problem = {path, {}};
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) {
    problem.reason = suite::ui::reasonText(suite::ui::failureReasonForErrno(errno));
    return nullptr;
  }
  if (!S_ISREG(st.st_mode)) {
    problem.reason = "It is a folder or device, not a picture file.";
    return nullptr;
  }
  io::Error error;
  auto source = io::ImageSource::open(path, &error);
  if (!source) problem.reason = reasonOf(error, std::nullopt);
  return source;
}

// Workers yield to the window thread: proving pictures may take every core,
// and the window must still answer at once.
constexpr int kWorkerNiceness = 10;

// Threads for n pictures: the pictures are independent, and the image
// library reads separate files in parallel; one a processor the program may
// run on, as more would only share them.
std::size_t threadsFor(std::size_t n) {
  std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) processors = std::max(1, CPU_COUNT(&allowed));
  return std::min(n, processors);
}

// The check, keeping the decoded copy in `thumbnail` when one is given.
std::optional<PictureFacts> check(const std::string& path, PictureProblem& problem, int side,
                                  std::optional<io::Bitmap>* thumbnail) {
  auto source = openOrSay(path, problem);
  if (!source) return std::nullopt;
  io::Error error;
  const auto p = source->properties(0, &error);
  std::optional<io::Bitmap> copy;
  if (p) copy = source->thumbnail(0, side, &error);
  if (!p || !copy) {
    problem.reason = reasonOf(error, p);
    return std::nullopt;
  }
  if (thumbnail) *thumbnail = std::move(copy);
  return FactsOf(*p);
}

}  // namespace

PictureFacts FactsOf(const io::ImageProperties& p) {
  const bool swapped = io::orientationSwapsSides(p.orientation);
  PictureFacts facts;
  facts.width = swapped ? p.pixelHeight : p.pixelWidth;
  facts.height = swapped ? p.pixelWidth : p.pixelHeight;
  facts.xResolution = dpiOf(swapped ? p.dpiHeight : p.dpiWidth);
  facts.yResolution = dpiOf(swapped ? p.dpiWidth : p.dpiHeight);
  return facts;
}

void ForEachInParallel(std::size_t n, const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next{0};
  std::vector<std::jthread> pool;
  for (std::size_t t = 0; t < threadsFor(n); ++t)
    pool.emplace_back([&] {
      for (std::size_t i = next++; i < n; i = next++) work(i);
    });
}

std::vector<std::optional<PictureFacts>> CheckPictures(const std::vector<std::string>& paths,
                                                       std::vector<PictureProblem>& problems) {
  std::vector<std::optional<PictureFacts>> facts(paths.size());
  problems.assign(paths.size(), {});
  ForEachInParallel(paths.size(), [&](std::size_t i) { facts[i] = CheckPicture(paths[i], problems[i]); });
  return facts;
}

std::vector<std::optional<io::Bitmap>> MakeThumbnails(const std::vector<std::string>& paths, int side) {
  std::vector<std::optional<io::Bitmap>> thumbs(paths.size());
  ForEachInParallel(paths.size(), [&](std::size_t i) {
    if (auto source = io::ImageSource::open(paths[i])) thumbs[i] = source->thumbnail(0, side);
  });
  return thumbs;
}

std::optional<PictureFacts> CheckPicture(const std::string& path, PictureProblem& problem) {
  return check(path, problem, kProbeSide, nullptr);
}

CheckedPicture CheckPictureWithThumbnail(const std::string& path, int thumbnailSide) {
  CheckedPicture out;
  out.facts = check(path, out.problem, thumbnailSide, &out.thumbnail);
  return out;
}

// What the workers and the window thread share. Only the window thread
// touches the fields below `next`.
struct PictureChecker::Shared {
  std::vector<std::string> paths;
  int side = 0;
  Poster post;
  std::atomic<std::size_t> next{0};

  bool alive = true;
  bool finishedRun = false;
  std::vector<std::optional<CheckedPicture>> waiting;  // arrived out of turn
  std::size_t handedOn = 0;
  std::function<void(std::size_t, CheckedPicture&&)> arrived;
  std::function<void()> finished;

  // On the window thread: hands on the results now in turn.
  void take(std::size_t i, CheckedPicture&& result) {
    if (!alive) return;
    waiting[i] = std::move(result);
    while (alive && handedOn < waiting.size() && waiting[handedOn]) {
      CheckedPicture next = std::move(*waiting[handedOn]);
      waiting[handedOn].reset();
      const std::size_t at = handedOn++;
      arrived(at, std::move(next));
    }
    finishIfDone();
  }
  void finishIfDone() {
    if (!alive || finishedRun || handedOn < waiting.size()) return;
    finishedRun = true;
    finished();
  }
};

PictureChecker::PictureChecker(std::vector<std::string> paths, int thumbnailSide, Poster post,
                               std::function<void(std::size_t, CheckedPicture&&)> arrived,
                               std::function<void()> finished)
    : shared_(std::make_shared<Shared>()) {
  Shared& s = *shared_;
  s.paths = std::move(paths);
  s.side = thumbnailSide;
  s.post = std::move(post);
  s.waiting.resize(s.paths.size());
  s.arrived = std::move(arrived);
  s.finished = std::move(finished);
  if (s.paths.empty()) {
    s.post([shared = shared_] { shared->finishIfDone(); });
    return;
  }
  for (std::size_t t = 0; t < threadsFor(s.paths.size()); ++t)
    workers_.emplace_back([shared = shared_](std::stop_token stop) {
      // On Linux a thread's niceness is its own; a refusal only leaves it as it was.
      (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kWorkerNiceness);
      for (std::size_t i = shared->next++; i < shared->paths.size() && !stop.stop_requested(); i = shared->next++) {
        CheckedPicture result = CheckPictureWithThumbnail(shared->paths[i], shared->side);
        shared->post([shared, i, result = std::move(result)]() mutable { shared->take(i, std::move(result)); });
      }
    });
}

PictureChecker::~PictureChecker() {
  shared_->alive = false;
  for (std::jthread& w : workers_) w.request_stop();
}

bool PictureChecker::Finished() const { return shared_->finishedRun; }

std::optional<PictureProblem> CheckPictureStillThere(const std::string& path) {
  PictureProblem problem;
  if (openOrSay(path, problem)) return std::nullopt;
  return problem;
}

void AlertPictureProblems(PictureStage stage, const std::vector<PictureProblem>& problems) {
  if (problems.empty()) return;
  const bool handOff = stage == PictureStage::handOff;
  const std::string_view action = handOff ? kOpenAction : kPrintAction;
  const std::string_view severalAction = handOff ? kOpenSeveralAction : kPrintSeveralAction;
  if (problems.size() == 1) {
    suite::ui::runAlert(suite::ui::makeFailureAlert(action, problems.front().path, problems.front().reason));
    return;
  }
  std::string lines;
  for (const PictureProblem& p : problems) {
    if (!lines.empty()) lines += "\n";
    lines += "\u201c" + suite::ui::displayName(p.path) + "\u201d: " + p.reason;
  }
  suite::ui::runAlert(suite::ui::makeFailureAlert(severalAction, "", lines));
}
