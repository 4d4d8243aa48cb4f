#!/usr/bin/env bash
# Keeps the layers honest: every project include points down the layer order (or stays in its
# layer), and Qt Widgets appear only in the windows (ui/), the shell and the GUI layer.
set -euo pipefail
cd "$(dirname "$0")/.."

# The whole order, lowest first: crypto < platform < service < operations (the Qt-free cores)
# < gui < windows (operations/<feature>/ui/) < shell, with cli beside the windows over the
# cores. A file belongs to the last layer whose path pattern (an extended regex on its path in
# the tree) it matches, so a folder inside another's (ui/ inside operations/) comes after it.
# A file may include a header of its own layer, or of a layer whose rank is at most its reach.
# Moving a folder is one pattern here.
#   name        rank reach  path
layers=(
  "crypto       10   10     ^src/crypto/"
  "platform     20   20     ^src/platform/"
  "service      30   30     ^src/service/"
  "operations   40   40     ^src/operations/"
  "gui          50   50     ^src/gui/"
  "windows      60   60     ^src/operations/[^/]+/ui/"
  "shell        70   70     ^src/shell/"
  # Beside the windows over the same cores; no layer reaches it.
  "cli          99   40     ^src/cli/"
  # Programs that time or fuzz the engine and the cores; bench/gui times whole windows, above
  # the shell like its main.cpp.
  "bench        90   40     ^(bench|fuzz)/"
  "bench-gui    80   80     ^bench/gui/"
)

# Sets layer, rank and reach for a path (from the last pattern it matches); false when the
# path is in no layer.
classify() {
  local entry fields found=1
  for entry in "${layers[@]}"; do
    read -r -a fields <<<"$entry"
    if [[ $1 =~ ${fields[3]} ]]; then
      layer=${fields[0]} rank=${fields[1]} reach=${fields[2]}
      found=0
    fi
  done
  return $found
}

widgets_dir=${QT_WIDGETS_INCLUDE_DIR:-}
if [ -z "$widgets_dir" ]; then
  for d in /usr/include/x86_64-linux-gnu/qt6/QtWidgets /usr/include/aarch64-linux-gnu/qt6/QtWidgets \
           /usr/include/qt6/QtWidgets; do
    [ -d "$d" ] && widgets_dir=$d && break
  done
fi
if [ -z "$widgets_dir" ]; then
  echo "check-layers: cannot find the QtWidgets headers (set QT_WIDGETS_INCLUDE_DIR)" >&2
  exit 2
fi

# The layers that may use Qt Widgets.
widgets_layers=' gui windows shell bench-gui '
failures=0
while IFS= read -r file; do
  if ! classify "$file"; then
    echo "$file: in no layer (add its folder to the layers above)"
    failures=$((failures + 1))
    continue
  fi
  from=$layer from_reach=$reach
  # <QWidget>, <QtWidgets/QWidget>, <QtWidgets>: a name the QtWidgets module provides.
  while IFS= read -r header; do
    name=${header#QtWidgets/}
    if [ "$header" = QtWidgets ] || [ -e "$widgets_dir/$name" ]; then
      if [[ $widgets_layers != *" $from "* ]]; then
        echo "$file: includes <$header> (Qt Widgets belong in ui/, shell/ or gui/)"
        failures=$((failures + 1))
      fi
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\(Q[A-Za-z/]*\)>.*/\1/p' "$file")
  # Project headers are included by their path below src/; a name without a folder is a
  # generated form header (ui_Name.h) of the file's own folder.
  while IFS= read -r header; do
    classify "src/$header" || continue
    if [ "$layer" != "$from" ] && ((rank > from_reach)); then
      echo "$file: includes \"$header\" ($from may not include $layer)"
      failures=$((failures + 1))
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\/[^"]*\)".*/\1/p' "$file")
done < <(git ls-files -co --exclude-standard -- 'src/*.h' 'src/*.cpp' 'bench/*.h' 'bench/*.cpp' \
           'fuzz/*.cpp' | sort -u)

if ((failures)); then
  echo "check-layers: $failures include(s) cross a layer" >&2
  exit 1
fi
echo "check-layers: every include keeps to its layer"
