# Sourced first by every script: strict mode, the checkout as the working folder ($repo), and the
# steps the scripts share: installing what is missing and building through CMakePresets.json.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$repo"

# Parallel compile jobs of preset_build: 2 unless a script says otherwise (the machines are shared).
build_jobs=2
# Where preset_build puts the tree when not where the preset says; empty: the preset's own folder.
build_dir=
# Further configure arguments of preset_build (cache entries).
configure_args=()

# Installs whatever the build and the tests need and is missing.
setup() {
  bash "$repo/scripts/setup.sh"
}

# Configures the tree of a preset of CMakePresets.json and builds the targets named (all when none).
#   preset_build PRESET [TARGET...]
preset_build() {
  local preset=$1 targets=()
  shift
  [ $# -eq 0 ] || targets=(--target "$@")
  if [ -n "$build_dir" ]; then
    cmake --preset "$preset" -B "$build_dir" "${configure_args[@]}" >/dev/null
    cmake --build "$build_dir" -j "$build_jobs" "${targets[@]}"
  else
    cmake --preset "$preset" "${configure_args[@]}" >/dev/null
    cmake --build --preset "$preset" -j "$build_jobs" "${targets[@]}"
  fi
}
