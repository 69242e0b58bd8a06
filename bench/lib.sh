# Shared by the run-*.sh benchmark scripts, which source it after setting
# `repo` (the repository) and `build` (the Release build folder).

# Configures the Release build and builds the given targets, quietly.
build_release() {
  echo "== building (Release) in $build"
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  ninja -C "$build" -j4 "$@" >/dev/null
}

cpu_model() { grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'; }

# The two "Machine:" lines of a results file: processors, memory, the system,
# and the file system of `dir`, named `what`; `tail` ends the second line
# (a full stop when not given).
machine_lines() {
  local what=$1 dir=$2 tail=${3:-.}
  echo "Machine: $(nproc) processors ($(cpu_model)),"
  echo "$(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo) memory, Linux $(uname -r), $what on $(df -T "$dir" | awk 'NR == 2 { print $2 }')$tail"
}

# The value of key `$1` in the benchmark program's key=value line, `$line`.
field() { sed -n "s/.*\b$1=\([^ ]*\).*/\1/p" <<<"$line"; }

# "met" when the figure `$1` is at most the target `$2`, else "NOT met".
verdict() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v <= limit) ? "met" : "NOT met" }'; }

# Median of the whole numbers on standard input; microseconds to milliseconds
# with one decimal; the ratio a / b with two.
median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
ms() { awk -v us="$1" 'BEGIN { printf "%.1f", us / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
