#!/usr/bin/env bash
# Installs every Debian package the suite, its tools and its tests need.
# Idempotent: packages already present are skipped, and nothing runs when all are there.
set -euo pipefail

packages=(
  # build tools
  build-essential cmake ninja-build ccache pkg-config git
  # a faster linker, chosen at configure time (cmake/Suite.cmake)
  mold
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # databases and digests
  libsqlite3-dev sqlite3 libmd-dev libcrypt-dev
  # ICU: only the tool that regenerates the committed pinyin order table
  libicu-dev
  # the English word list the letter-trigram table is counted over (tools/trigram)
  wamerican
  # offscreen drawing for pictures: region algebra and pixel compositing
  libpixman-1-dev
  # image files
  libjpeg62-turbo-dev libpng-dev libtiff-dev zlib1g-dev
  # lossless JPEG turns (libjpeg-turbo's transform)
  libturbojpeg0-dev
  # property lists
  libplist-dev libplist-utils
  # the Qt applications
  qt6-base-dev
  # export library: font lookup, text measurement and the fonts its tests draw with
  libfontconfig-dev libfreetype-dev
  # export library tests: where the word processor places the words of an RTF page (pdftotext -bbox)
  poppler-utils
  # export library tests: spreadsheet programs read the Excel and SYLK files back
  libreoffice-calc-nogui gnumeric
  # export library tests: Python's csv module reads the CSV files back
  python3
  # image decoding for thumbnails and the imaging library's system-image bridge (MagickCore 6)
  libmagickcore-6.q16-dev
  # colour profiles: pictures that carry one are converted to sRGB (lcms2)
  liblcms2-dev
  # photo printing: CUPS queues and the PDF printer driver for printing tests
  cups cups-client printer-driver-cups-pdf
  # photo printing: jobs for a queue are handed to the scheduler through libcups, which says why it refuses one
  libcups2-dev
  # PDF pages: page count and rendering
  libpoppler-cpp-dev
  # HTML export tests: a strict HTML parse of the written files (xmllint --html)
  libxml2-utils
  # OCR segmentation tests render text pages from these fonts (Latin serif/sans and a small CJK font)
  fonts-liberation2 fonts-wqy-zenhei
  # OCR recognition databases: the builder renders every class from these CJK fonts
  fonts-noto-cjk fonts-arphic-uming fonts-arphic-ukai fonts-ipafont-gothic fonts-ipafont-mincho fonts-nanum
  # OCR recognition databases: the Latin build faces (the Latin set, the English checker)
  fonts-freefont-ttf fonts-urw-base35
  # OCR reading bench: more serif faces that no database or proof uses, to choose measures on
  fonts-crosextra-caladea fonts-sil-gentium fonts-linuxlibertine fonts-roboto-slab fonts-sil-charis fonts-paratype
  # and light old-style serif faces no database or proof uses, to choose the reading of thin worn strokes on
  fonts-ebgaramond fonts-cardo fonts-oldstandard fonts-goudybookletter
  # OCR accuracy figures: faces held out of every database (Latin: DejaVu, Liberation; CJK below)
  fonts-dejavu-extra fonts-droid-fallback fonts-hanazono fonts-vlgothic fonts-unfonts-core
  # and the Korean and Traditional running-text figures: Korean and Taiwan-standard faces no build uses
  fonts-baekmuk fonts-cns11643-sung fonts-cns11643-kai fonts-arphic-bsmi00lp
  # OCR post-processing data: the word lists it is built from (Japanese, Traditional Chinese and its
  # Simplified conversion, Korean), and running text held out of them for the coverage figure
  mecab-ipadic rime-data-luna-pinyin libopencc-data hunspell-ko libhangul-data
  manpages-ja manpages-zh debian-faq-ko
  # Latin spelling service: Hunspell (its dictionaries are run-time packages, below)
  libhunspell-dev
  # PDF merge and split (libqpdf), and the qpdf tool the PDF tests check page counts with
  libqpdf-dev qpdf
  # viewer PDF pages: poppler-qt6 renders the edited document page by page
  libpoppler-qt6-dev
  # searchable PDF pages: the fonts of their text layer embedded as subsets (HarfBuzz's subsetter)
  libharfbuzz-dev
  # searchable PDF bench: img2pdf writes the same pages for comparison
  img2pdf
  # file manager hand-off tests: a private session bus the test's file manager serves on
  dbus-daemon
  # Exif tests: exiftool reads back the Exif data the imaging library writes
  libimage-exiftool-perl
  # text conversion tests: antiword reads back the Word 97 documents the word processor writes
  antiword
  # image conversion tests: ImageMagick's identify reads back the written formats
  imagemagick-6.q16
  # saving tests: each TIFF page's compression (tiffinfo)
  libtiff-tools
  # code-table tests: OpenCC's character lists regenerate the committed Big5/GB maps
  opencc
  # scanner library: SANE, whose test backend stands in for a scanner in the tests
  libsane-dev
  # scanner bench: scanimage beside the scanner library on the same settings
  sane-utils
  # OCR scan bench: Tesseract reads the same pictures beside the engine (the suite never calls it)
  tesseract-ocr tesseract-ocr-eng
  # inline movies and audio memos: Qt Multimedia (GStreamer's plugins are run-time packages, below)
  qt6-multimedia-dev
  # media tests: ffmpeg writes the test movies and sounds the players open
  ffmpeg
  # thumbnails: GIO's reading of the cache in tests (the thumbnailers are run-time packages, below)
  libglib2.0-bin
  # installing: the desktop entries' and AppStream files' checks, the file-type database the install test updates
  desktop-file-utils appstream
  # the install test: what the installed programs open (strace)
  strace
  # real-key tests: a private X server, a window manager for focus, a system tray for status icons,
  # xdotool's keys and clicks, xprop and xwininfo, xclip for text pasted into a window
  xvfb openbox trayer xdotool x11-utils xclip
  # real-key tests: the window's round trips timed through X (libxcb), and the stacks of a
  # program whose window answers late read by gdb
  libxcb1-dev gdb
)

# What the installed suite needs at run time beyond the libraries its
# programs link (the Debian package names those from the programs
# themselves): its package depends on these (cmake/Package.cmake reads them
# from here), and the tests need them too.
runtime=(
  # the fonts the export library measures and draws text with
  fonts-dejavu-core
  # text documents: a headless word processor converts them (platform/textdoc), and the
  # export library's tests read the RTF files back with it
  libreoffice-writer-nogui
  # the Latin spelling service's dictionaries, named by its lexicons
  hunspell-en-us hunspell-de-de hunspell-fr hunspell-es hunspell-it hunspell-sv hunspell-nl
  hunspell-da hunspell-pt-pt hunspell-no
  # mail hand-off: a new message in the user's mail program (xdg-email)
  xdg-utils
  # scanning: SANE and its backends
  libsane1
  # movies and audio memos: GStreamer's plugins under Qt Multimedia (base/good, libav decoders)
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  # thumbnails: the desktop's thumbnailers (pictures, SVG) and file types
  libgdk-pixbuf2.0-bin librsvg2-common shared-mime-info
  # uninstaller: administrator rights through polkit
  pkexec
)

missing=()
for p in "${packages[@]}" "${runtime[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "deps: installing ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo -n)
export DEBIAN_FRONTEND=noninteractive
# A fresh machine has no package lists yet; an old list may miss current versions.
if ! "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/tmp/suite-deps.log 2>&1; then
  "${sudo[@]}" apt-get update -qq >>/tmp/suite-deps.log 2>&1
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >>/tmp/suite-deps.log 2>&1 \
    || { cat /tmp/suite-deps.log >&2; exit 1; }
fi
