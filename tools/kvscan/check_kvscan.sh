#!/usr/bin/env bash
# Checks kvscan from the outside.
#   check_kvscan.sh KVSCAN SAMPLES codes   every sample picture gives exactly the line of its NAME.txt
#   check_kvscan.sh KVSCAN SAMPLES errors  a file that cannot be read is reported and the others are scanned
#   check_kvscan.sh KVSCAN SAMPLES options the symbology list, settings files, JSON output, parsing
#                                          and the exit status of each
set -u
kvscan=$1
samples=$2
mode=$3

check_samples() {
    local output failures=0
    output=$("$kvscan" "$samples") || { echo "kvscan $samples failed with status $?"; return 1; }
    for expectation in "$samples"/*.txt; do
        local name expected found
        name=$(basename "$expectation" .txt)
        expected=$(head -n 1 "$expectation")
        found=$(printf '%s\n' "$output" | grep -F "$samples/$name." | cut -f 2,3)
        [ "$found" = "$expected" ] && continue
        echo "$name: expected '$expected', found '$found'"
        failures=$((failures + 1))
    done
    [ "$failures" -eq 0 ]
}

check_errors() {
    local output status errors
    errors=$(mktemp)
    output=$("$kvscan" "$samples/missing.png" "$samples/README.md" "$samples/ean13.png" 2> "$errors")
    status=$?
    local messages
    messages=$(cat "$errors")
    rm -f "$errors"
    [ "$status" -eq 1 ] || { echo "exit status $status, expected 1"; return 1; }
    grep -qF "kvscan: $samples/missing.png: cannot read the picture" <<< "$messages" || { echo "no message for the missing file: $messages"; return 1; }
    grep -qF "kvscan: $samples/README.md: not a PNG or JPEG picture" <<< "$messages" || { echo "no message for the text file: $messages"; return 1; }
    grep -qF "$samples/ean13.png" <<< "$output" || { echo "the readable picture was not scanned: $output"; return 1; }
}

# expect STATUS PATTERN ARGUMENTS...: kvscan exits with STATUS and PATTERN (fixed text) is
# in what it prints on either stream.
expect() {
    local status=$1 pattern=$2 output found
    shift 2
    output=$("$kvscan" "$@" 2>&1)
    found=$?
    [ "$found" -eq "$status" ] && grep -qF -- "$pattern" <<< "$output" && return 0
    echo "kvscan $*: exit status $found (expected $status), output without '$pattern':"
    echo "$output"
    return 1
}

check_options() {
    local work failures=0
    work=$(mktemp -d)
    trap 'rm -rf "$work"' RETURN
    echo '[]' > "$work/array.json"
    zint -b 16 -d '[01]09521234543213[10]AB12' --scale 2 --quietzones -o "$work/gs1.png" > /dev/null || return 1
    # Code 128 carries the é as the Latin-1 byte E9: no valid UTF-8, so bytes but no text.
    zint -b 20 -d $'caf\xc3\xa9' --scale 2 --quietzones -o "$work/latin1.png" > /dev/null || return 1
    local only
    only=$("$kvscan" -e ean8,CODE39 "$samples" | grep -v 'no code found' | cut -f 2 | sort | tr '\n' ' ')
    [ "$only" = "code39 ean8 " ] || { echo "with -e ean8,CODE39 read: $only"; failures=$((failures + 1)); }
    expect 2 "'nosuch' is not a symbology" -e ean8,nosuch "$samples/ean8.png" || failures=$((failures + 1))
    expect 2 "$work/none.json: cannot read the settings file" --settings "$work/none.json" "$samples/ean8.png" \
        || failures=$((failures + 1))
    expect 2 "$work/array.json: " --settings "$work/array.json" "$samples/ean8.png" || failures=$((failures + 1))
    expect 2 "Invalid argument 'nosuch' for option '--parse'" --parse nosuch "$samples/ean8.png" || failures=$((failures + 1))
    expect 0 "no code found" -e qr "$samples/ean8.png" || failures=$((failures + 1))
    expect 1 "kvscan: $samples/ean8.png: no code found" --require-code -e qr "$samples/ean8.png" || failures=$((failures + 1))
    # Keys in byte order; the text escaped as JSON, the bytes as they are.
    expect 0 '{"bytes":"4b6f7276616e6509313238","composite":[' --json "$samples/code128.png" || failures=$((failures + 1))
    expect 0 '"file":"'"$samples"'/code128.png","gs1":false,"symbology":"code128","text":"Korvane\t128"}' \
        --json "$samples/code128.png" || failures=$((failures + 1))
    expect 0 '"corners":[[40,-2],[708,-2],[708,201],[40,201]]' --json "$samples/code128.png" || failures=$((failures + 1))
    expect 0 '"bytes":"636166e9","composite":[' --json "$work/latin1.png" || failures=$((failures + 1))
    "$kvscan" --json "$work/latin1.png" | grep -q '"text"' && { echo "a text for bytes that are not UTF-8"; failures=$((failures + 1)); }
    expect 0 '"gs1":true' --json --parse gs1 "$work/gs1.png" || failures=$((failures + 1))
    expect 0 '"name":"10","parsed":"AB12"' --json --parse gs1 "$work/gs1.png" || failures=$((failures + 1))
    expect 0 '"error":' --parse hibc "$samples/ean8.png" || failures=$((failures + 1))
    [ "$failures" -eq 0 ]
}

case "$mode" in
    codes) check_samples ;;
    errors) check_errors ;;
    options) check_options ;;
    *) echo "unknown mode $mode"; exit 2 ;;
esac
