#!/bin/sh
# Makes the page bench's passages (UTF-8, about 3,000 characters each) from
# Debian's translated documentation: manual pages in Japanese and in
# Simplified and Traditional Chinese, the Debian FAQ in Korean. Markup and
# every Latin letter, digit and ASCII mark are dropped (mixed text is
# measured elsewhere); each passage is passed through iconv into its code
# page and back, so that it holds only characters the code page has.
#
#   make-passages.sh <output folder>     (needs manpages-ja, manpages-zh, debian-faq-ko)
set -eu
out=${1:-.}
strip_roff() {
    sed -e '/^\.\\"/d' -e '/^\.[A-Za-z]/d' -e 's/\\f[A-Z]//g' -e 's/\\(..//g' -e 's/\\.//g'
}
keep_cjk() {
    # No ASCII at all; Chinese and Japanese text has no spaces.
    tr -d '\000-\177'
}
keep_hangul() {
    # Korean keeps one space between words.
    tr '\n\t' '  ' | tr -d '\041-\177' | tr -s ' ' | sed 's/^ //'
}
first3000() {
    # 3,000 characters (not bytes).
    iconv -f UTF-8 -t UTF-32LE | head -c 12000 | iconv -f UTF-32LE -t UTF-8
}
passage() { # <code page name> <output> <filter> ; text on stdin
    iconv -c -f UTF-8 -t "$1" | iconv -f "$1" -t UTF-8 | $3 | first3000 > "$2"
    echo >> "$2"
}
zcat /usr/share/man/ja/man1/ls.1.gz /usr/share/man/ja/man1/cp.1.gz /usr/share/man/ja/man1/find.1.gz \
    /usr/share/man/ja/man1/tar.1.gz | strip_roff | passage SHIFT_JIS "$out/jis.txt" keep_cjk
zcat /usr/share/man/zh_CN/man1/*.1.gz | strip_roff | passage GB2312 "$out/gb.txt" keep_cjk
zcat /usr/share/man/zh_TW/man1/*.1.gz | strip_roff | passage BIG5 "$out/big5.txt" keep_cjk
zcat /usr/share/doc/debian/FAQ/debian-faq.ko.txt.gz | passage EUC-KR "$out/ksc.txt" keep_hangul
