// Whether a picture file can still be printed, and why not in words the user
// reads; the one alert that names every picture left out of a job.
#pragma once

#include "platform/imageio/ImageIO.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct PictureProblem {
  std::string path;
  std::string reason;  // a sentence: "The picture is too large to print (20000 x 20000 pixels)."
};

// What a picture that opens tells the job: its upright size in pixels and
// its resolutions (dots per inch, kDefaultResolution where it states none).
struct PictureFacts {
  int width = 0, height = 0;
  int xResolution = 0, yResolution = 0;
};

// The facts of a picture from the properties its file states.
PictureFacts FactsOf(const suite::imageio::ImageProperties& properties);
// Runs work(i) for every i in [0, n) on a few threads at once (at most one a
// processor the program may run on) and returns when all are done.
void ForEachInParallel(std::size_t n, const std::function<void(std::size_t)>& work);

// Opens the picture and decodes a small copy of it, so that a damaged or
// oversized one is found now rather than as an empty cell on paper. The
// facts, or nothing with `problem` filled.
std::optional<PictureFacts> CheckPicture(const std::string& path, PictureProblem& problem);
// What proving a picture found: its facts, or nothing with the problem
// filled; and the small copy decoded for it, when one was asked for.
struct CheckedPicture {
  std::optional<PictureFacts> facts;
  PictureProblem problem;
  std::optional<suite::imageio::Bitmap> thumbnail;
};
// CheckPicture keeping the copy it decodes, its longer side at most
// `thumbnailSide` (upright, areas averaged), so the picture's thumbnail costs
// no second decode.
CheckedPicture CheckPictureWithThumbnail(const std::string& path, int thumbnailSide);

// Proves pictures on worker threads while the window thread goes on: each
// result reaches `arrived` on the window thread, through `post`, in the order
// of the paths (with its position), and `finished` runs there after the last
// one. Destroying the checker stops the workers once the picture each is on
// is done, and nothing arrives afterwards.
class PictureChecker {
 public:
  using Poster = std::function<void(std::function<void()>)>;
  PictureChecker(std::vector<std::string> paths, int thumbnailSide, Poster post,
                 std::function<void(std::size_t, CheckedPicture&&)> arrived, std::function<void()> finished);
  ~PictureChecker();
  PictureChecker(const PictureChecker&) = delete;
  PictureChecker& operator=(const PictureChecker&) = delete;
  // On the window thread: whether `finished` has run.
  bool Finished() const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  std::vector<std::jthread> workers_;
};

// CheckPicture for each path, several at once; the facts by position, the
// problems of those that failed filled in `problems` by position too.
std::vector<std::optional<PictureFacts>> CheckPictures(const std::vector<std::string>& paths,
                                                       std::vector<PictureProblem>& problems);
// Upright thumbnails whose longer side is at most `side` (the JPEG decoded at
// a reduced scale, areas averaged), several at once; nothing for a picture
// that cannot be read.
std::vector<std::optional<suite::imageio::Bitmap>> MakeThumbnails(const std::vector<std::string>& paths, int side);
// Only whether the file is still there and opens (without decoding).
std::optional<PictureProblem> CheckPictureStillThere(const std::string& path);

// When the pictures were found wanting: as the job was handed over, or when
// it was to be printed.
enum class PictureStage { handOff, printing };

// One alert for all of them: with one picture, its name and reason; with
// several, each name with its reason. Nothing when the list is empty.
void AlertPictureProblems(PictureStage stage, const std::vector<PictureProblem>& problems);
