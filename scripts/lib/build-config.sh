# Sourced by scripts/build, scripts/test and scripts/run: which build type and compiler to use and
# which build directory holds them. Each combination has a directory of its own, since CMake fixes
# the compiler when a build directory is first configured.
#
#   HALVEX_BUILD_TYPE  Debug, RelWithDebInfo (default) or Release
#   HALVEX_CXX         the C++ compiler, e.g. g++ or clang++ (default: CMake's choice, or $CXX)
#   HALVEX_BUILD_DIR   the directory (default: build/ for the defaults, else
#                      build-<type>-<compiler>, e.g. build-release-clang++)
#   HALVEX_WERROR      ON: warnings are errors (CI)
#   HALVEX_CMAKE_ARGS  further CMake arguments, split at spaces (e.g. -DSOME_OPTION=ON)

halvex_build_type="${HALVEX_BUILD_TYPE:-RelWithDebInfo}"
case "$halvex_build_type" in
  Debug | RelWithDebInfo | Release | MinSizeRel) ;;
  *)
    echo "unknown build type '$halvex_build_type' (Debug, RelWithDebInfo or Release)" >&2
    exit 2
    ;;
esac
halvex_cxx="${HALVEX_CXX:-}"
if [ -n "$halvex_cxx" ] && ! command -v "$halvex_cxx" >/dev/null 2>&1; then
  echo "compiler '$halvex_cxx' not found" >&2
  exit 2
fi
if [ -n "${HALVEX_BUILD_DIR:-}" ]; then
  halvex_build_dir="$HALVEX_BUILD_DIR"
elif [ "$halvex_build_type" = RelWithDebInfo ] && [ -z "$halvex_cxx" ]; then
  halvex_build_dir=build
else
  type_name=$(printf '%s' "$halvex_build_type" | tr '[:upper:]' '[:lower:]')
  halvex_build_dir="build-$type_name-$(basename "${halvex_cxx:-default}")"
fi
