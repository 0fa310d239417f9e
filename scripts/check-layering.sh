#!/usr/bin/env bash
# Checks that every source file under src/ includes only from its own folder and from the folders
# that the table "Which folder may use which" of docs/ARCHITECTURE.md lets its folder use, and that
# no shipped folder includes from a dormant one. Lists each include that breaks a rule; fails when
# there is one.
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)

# The table's rows: | `folder` | `used`, `used`, ... | shipped or dormant |  ("every folder" is `*`).
declare -A may_use dormant
while IFS='|' read -r _ folder uses kind _; do
  folder=${folder//[\` ]/}
  may_use[$folder]=" $(tr -d '`,' <<<"$uses") "
  [[ ${kind// /} == dormant ]] && dormant[$folder]=1
done < <(sed -n '/<!-- layering -->/,/<!-- \/layering -->/p' "$root/docs/ARCHITECTURE.md" | grep '^| `')
[[ ${#may_use[@]} -gt 0 ]] || { echo "docs/ARCHITECTURE.md has no layering table"; exit 1; }

broken=0
while IFS= read -r file; do
  folder=${file#src/}
  folder=${folder%/*}
  if [[ -z ${may_use[$folder]+set} ]]; then
    echo "$file: the folder $folder/ has no row in the table of docs/ARCHITECTURE.md"
    broken=1
    continue
  fi
  while IFS= read -r included; do
    [[ $included == */* ]] || continue
    used=${included%/*}
    [[ $used == "$folder" ]] && continue
    if [[ -z ${dormant[$folder]+set} && -n ${dormant[$used]+set} ]]; then
      echo "$file: includes \"$included\", but $used/ is dormant and $folder/ ships"
      broken=1
      continue
    fi
    [[ ${may_use[$folder]} == *" * "* || ${may_use[$folder]} == *" $used "* ]] && continue
    echo "$file: includes \"$included\", but $folder/ may use only: $(xargs <<<"${may_use[$folder]}")"
    broken=1
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$root/$file")
done < <(cd "$root" && find src -name '*.cpp' -o -name '*.h' | sort)
exit $broken
