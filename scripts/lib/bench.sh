# Sourced by the benchmark scripts: the quick mode and the machine named under each table.

# True when BUZZEL_BENCH_QUICK=1: a short run that checks the rig, with rough figures.
bench_quick() {
  [ "${BUZZEL_BENCH_QUICK:-0}" = 1 ]
}

# Seconds a case of the CPU benchmarks runs: 10, or 2 in the quick mode.
case_seconds() {
  if bench_quick; then echo 2; else echo 10; fi
}

# Runs of each case whose median a CPU benchmark shows: 3, or 1 in the quick mode.
case_runs() {
  if bench_quick; then echo 1; else echo 3; fi
}

# Builds what a benchmark runs, quietly, through a preset: bench_build PRESET TARGET...
bench_build() {
  echo "bench: building $2 ($1)" >&2
  preset_build "$@" >/dev/null
}

# The machine in one line: CPU model, cores, kernel, then the words given (versions of what runs).
machine_summary() {
  echo "$(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores, $(uname -sr), $*"
}

# The line under a table: the machine, and the load it carried when the run began.
print_machine() {
  echo
  echo "Machine: $1; load average before the run: $(cut -d' ' -f1-3 /proc/loadavg)"
}
