# Shared by the run-*.sh benchmark scripts, which source it after setting
# `repo` (the repository) and `build` (the Release build folder).

# Configures the build (Release, or BUILD_TYPE) and builds the given targets,
# quietly; with KELVO_BENCH_PREBUILT set, measures what $build holds as it is.
build_release() {
  [ -z "${KELVO_BENCH_PREBUILT:-}" ] || return 0
  local type=${BUILD_TYPE:-Release}
  echo "== building ($type) in $build"
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" >/dev/null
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

# "met" when the figure `$1` is at most the target `$2`, else "NOT met";
# `at_least`: when it is at least the target.
verdict() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v <= limit) ? "met" : "NOT met" }'; }
at_least() { awk -v v="$1" -v floor="$2" 'BEGIN { print (v >= floor) ? "met" : "NOT met" }'; }

# The load average over the last 1, 5 and 15 minutes (the first `$1` of them).
load_average() { cut -d' ' -f1-"${1:-3}" /proc/loadavg; }

# Median of the whole numbers on standard input; microseconds to milliseconds
# with one decimal; the ratio a / b with two.
median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
# The median of the numbers on standard input, decimals kept.
median_decimal() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ms() { awk -v us="$1" 'BEGIN { printf "%.1f", us / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# Starts nginx with one worker serving `$1/www` on loopback port `$2`, its
# files in `$1`; appends its pid to the caller's `pids`.
start_nginx() {
  local dir=$1 port=$2
  cat >"$dir/nginx.conf" <<CONF
worker_processes 1;
daemon off;
pid $dir/nginx.pid;
error_log $dir/nginx.log;
events { worker_connections 1024; }
http {
  access_log off;
  server {
    listen 127.0.0.1:$port;
    root $dir/www;
    default_type application/json;
  }
}
CONF
  nginx -p "$dir" -c "$dir/nginx.conf" &
  pids+=($!)
}
