# Sourced by the benchmark scripts: the quick mode and the machine named under each table.

# True when BUZZEL_BENCH_QUICK=1: a short run that checks the rig, with rough figures.
bench_quick() {
  [ "${BUZZEL_BENCH_QUICK:-0}" = 1 ]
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
