#!/usr/bin/env bash
# Checks kvscan from the outside.
#   check_kvscan.sh KVSCAN SAMPLES codes   every sample picture gives exactly the line of its NAME.txt
#   check_kvscan.sh KVSCAN SAMPLES errors  a file that cannot be read is reported and the others are scanned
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

case "$mode" in
    codes) check_samples ;;
    errors) check_errors ;;
    *) echo "unknown mode $mode"; exit 2 ;;
esac
