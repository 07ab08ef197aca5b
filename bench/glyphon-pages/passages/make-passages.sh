#!/bin/sh
# Makes the page bench's passages (UTF-8, about 3,000 characters each) from
# Debian's translated documentation: manual pages in Japanese and in
# Simplified and Traditional Chinese, the Debian FAQ in Korean. Markup and
# every Latin letter, digit and ASCII mark are dropped (mixed text is
# measured elsewhere); each passage is passed through iconv into its code
# page and back, so that it holds only characters the code page has.
#
# The mixed passages (jis-en, gb-en, big5-en) come from other manual pages
# (gzip, diff) and keep their English words, command names, version strings
# and numbers inline: Latin letters and digits stay, a dot only inside a
# token ("1.2.4", "gzip.msdos.exe"), every other ASCII mark becomes a blank,
# blanks stay only beside Latin tokens; they start after the first full
# stop, past the synopsis' option letters.
#
#   make-passages.sh <output folder>     (needs manpages-ja, manpages-zh, debian-faq-ko, perl)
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
keep_mixed() {
    perl -CSD -0777 -ne '
        s/[^\x{80}-\x{10FFFF}A-Za-z0-9.]+/ /g;
        s/(?<![A-Za-z0-9])\.|\.(?![A-Za-z0-9])/ /g;
        s/ +/ /g;
        s/(?<=[^\x00-\x7f]) +(?=[^\x00-\x7f])//g;
        s/^[^\x{3002}]*\x{3002} ?//;
        print;'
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
# Korean with its marks (. , ? ! ( ) " '), from further into the FAQ; links
# and commands leave empty parentheses behind, which go.
keep_hangul_marks() {
    perl -CSD -0777 -ne 's/[\n\t]/ /g; s/[^\x{AC00}-\x{D7A3}\x{4E00}-\x{9FFF} .,?!()"\x27]//g;
        s/ +([.,?!)])/$1/g; s/\( +/(/g; s/\(\s*\)//g; s/([.,?!])[.,?!]+/$1/g; s/ +/ /g; s/^ //;
        s/\s*\([.,\s]*\)//g; s/ +\././g; s/\.\s*\./\./g; s/ +/ /g; print' |
        iconv -f UTF-8 -t UTF-32LE | tail -c +40001 | iconv -f UTF-32LE -t UTF-8
}
zcat /usr/share/doc/debian/FAQ/debian-faq.ko.txt.gz | passage EUC-KR "$out/ksc-marks.txt" keep_hangul_marks
for lang in ja:SHIFT_JIS:jis zh_CN:GB2312:gb zh_TW:BIG5:big5; do
    dir=${lang%%:*}; rest=${lang#*:}; code=${rest%%:*}; name=${rest#*:}
    zcat /usr/share/man/$dir/man1/gzip.1.gz /usr/share/man/$dir/man1/diff.1.gz | strip_roff |
        passage "$code" "$out/$name-en.txt" keep_mixed
done
