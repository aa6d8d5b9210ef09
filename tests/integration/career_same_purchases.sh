#!/bin/sh
# A career on a fixed seed buys the same things at the same minutes every time, and what it
# bought is on its profile file for the next process: the world it paid for opens for free and
# the coins it left are there; a career told not to buy worlds buys none.
# Usage: career_same_purchases.sh PROGRAM ASSETS
set -eu
program=$1
assets=$2
# A folder of its own: what the game keeps beside a profile (replays) stays out of other tests' way.
folder=$(mktemp -d /tmp/tr-career-XXXXXX)
trap 'rm -rf "$folder"' EXIT
profile=$folder/profile.db

timeline() { grep -E '"event":"(purchase|end)"' | sed 's/,"wall_seconds".*//'; }
first=$("$program" career --assets "$assets" --seed 11 --hours 0.4 --profile "$profile" | timeline)
second=$("$program" career --assets "$assets" --seed 11 --hours 0.4 | timeline)
if [ "$first" != "$second" ]; then
    echo "the two careers differ:"; echo "$first"; echo "---"; echo "$second"; exit 1
fi
echo "$first" | grep -q '"kind":"world","index":1,' || { echo "no world bought:"; echo "$first"; exit 1; }
echo "$first" | grep -q '"kind":"upgrade",' || { echo "no upgrade bought:"; echo "$first"; exit 1; }

# A player who saves for cars buys no world.
saver=$("$program" career --assets "$assets" --seed 11 --hours 0.4 --buys car,upgrade | timeline)
echo "$saver" | grep -q '"kind":"upgrade",' || { echo "the saver bought no upgrade:"; echo "$saver"; exit 1; }
if echo "$saver" | grep -q '"kind":"world"'; then echo "the saver bought a world:"; echo "$saver"; exit 1; fi

left=$(echo "$first" | sed -n 's/.*"event":"end".*"coins":\([0-9]*\).*/\1/p')
seen=$("$program" run --assets "$assets" --profile "$profile" --world 1 --seconds 5 |
       sed -n 's/.*"profile":{"coins_before":\([0-9]*\).*/\1/p')
[ -n "$left" ] && [ "$left" = "$seen" ] || { echo "the career left $left coins, the next run saw '$seen'"; exit 1; }
echo "same-purchases $(echo "$first" | grep -c purchase) left $left"
