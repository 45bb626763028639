#!/bin/sh
# Remakes the zint-drawn images of the corpus. Images from other sources are added
# as files only; this list just keeps the drawn ones reproducible.
set -e
cd "$(dirname "$0")"
make() { ./make_annotated_image.py "$@"; }

make ean13 ean13-poland "-b EANX -d 590123412345 --scale=1.5" ean13=5901234123457
make ean13 ean13-small "-b EANX -d 400638133393" ean13=4006381333931
make upca upca "-b UPCA -d 03600029145 --scale=1.5" upca=036000291452
make upce upce "-b UPCE -d 0425261 --scale=1.5" upce=04252614
make ean8 ean8 "-b EANX -d 9638507 --scale=1.5" ean8=96385074
make ean13-add-on ean13-two-digits "-b EANX -d 590123412345+12 --scale=1.5" \
    ean13=5901234123457 two-digit-add-on=12
make ean13-add-on ean13-five-digits "-b EANX -d 978020137962+52495 --scale=1.5" \
    ean13=9780201379624 five-digit-add-on=52495
make code128 code128-text "-b CODE128 -d 'Hello World' --scale=1.5" "code128=Hello World"
make code128 code128-digits "-b CODE128 -d 1234567890 --scale=1.5" code128=1234567890
make code39 code39 "-b CODE39 -d KORVANE-57 --scale=1.5" code39=KORVANE-57
# Full ASCII, which the folder's settings switch on.
make code39 code39-full-ascii "-b EXCODE39 -d Korvane!" code39=Korvane!
make code93 code93 "-b CODE93 -d KORVANE93 --scale=1.5" code93=KORVANE93
make codabar codabar "-b CODABAR -d A1234567890B --scale=1.5" codabar=A1234567890B
make itf itf "-b C25INTER -d 1234567890 --scale=1.5" itf=1234567890
make code25 code25 "-b C25IND -d 1234567890 --scale=1.5" code25=1234567890
# One check digit (modulo 11), which the default settings require: "-".
make code11 code11 "-b CODE11 --vers=1 -d 123-45678 --scale=1.5" code11=123-45678-
# The modulo-10 check digit, which the default settings require: "4".
make msi-plessey msi-plessey "-b MSI_PLESSEY --vers=1 -d 1234567 --scale=1.5" msi-plessey=12345674
make databar-limited databar-limited "-b DBAR_LTD -d 0950110153000 --scale=1.5" databar-limited=0109501101530003
# A raw frame with its description, as recorders write them.
make itf itf-raw "-b C25INTER -d 1234567890 --height=30" itf=1234567890 --frame 256x96 --raw
