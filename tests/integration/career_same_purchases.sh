#!/bin/sh
# A career on a fixed seed buys the same things at the same minutes every time, and what it
# bought is on its profile file for the next process: the world it paid for opens for free and
# the coins it left are there.
# Usage: career_same_purchases.sh PROGRAM ASSETS
set -eu
program=$1
assets=$2
profile=$(mktemp -u /tmp/tr-career-XXXXXX.db)
trap 'rm -f "$profile" "$profile"-*' EXIT

timeline() { grep -E '"event":"(purchase|end)"' | sed 's/,"wall_seconds".*//'; }
first=$("$program" career --assets "$assets" --seed 11 --hours 0.3 --profile "$profile" | timeline)
second=$("$program" career --assets "$assets" --seed 11 --hours 0.3 | timeline)
if [ "$first" != "$second" ]; then
    echo "the two careers differ:"; echo "$first"; echo "---"; echo "$second"; exit 1
fi
echo "$first" | grep -q '"kind":"world","index":1,' || { echo "no world bought:"; echo "$first"; exit 1; }
echo "$first" | grep -q '"kind":"upgrade",' || { echo "no upgrade bought:"; echo "$first"; exit 1; }

left=$(echo "$first" | sed -n 's/.*"event":"end".*"coins":\([0-9]*\).*/\1/p')
seen=$("$program" run --assets "$assets" --profile "$profile" --world 1 --seconds 5 |
       sed -n 's/.*"profile":{"coins_before":\([0-9]*\).*/\1/p')
[ -n "$left" ] && [ "$left" = "$seen" ] || { echo "the career left $left coins, the next run saw '$seen'"; exit 1; }
echo "same-purchases $(echo "$first" | grep -c purchase) left $left"
