# Installs the Debian packages that building and testing Gaugefit need,
# when any of them is missing. Sourced by scripts/run, scripts/test and
# scripts/package. `gaugefit_install_deps` installs what building and running
# the program needs; the arguments `windows` and `checks` add what the
# Windows build, its tests under Wine and the packages need, and what the
# test command's checks need (clang for the fuzz targets, clang-format,
# clang-tidy, ccache).
GAUGEFIT_PACKAGES="cmake make g++ liburing-dev qt6-base-dev qt6-qpa-plugins libgl-dev libgtest-dev fonts-dejavu-core locales xvfb xauth"
# The Windows build and its tests and packages: the MinGW-w64 cross compiler
# (posix threads), GoogleTest's sources, Wine (64-bit only), NSIS, zip; and
# dpkg-dev for the Debian package's dependencies.
GAUGEFIT_WINDOWS_PACKAGES="g++-mingw-w64-x86-64-posix googletest wine64 nsis zip dpkg-dev"
GAUGEFIT_CHECK_PACKAGES="clang libclang-rt-14-dev clang-format clang-tidy ccache"

gaugefit_install_deps() {
  local missing="" wanted="$GAUGEFIT_PACKAGES" group
  for group in "$@"; do
    case $group in
      windows) wanted="$wanted $GAUGEFIT_WINDOWS_PACKAGES" ;;
      checks) wanted="$wanted $GAUGEFIT_CHECK_PACKAGES" ;;
    esac
  done
  for p in $wanted; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  echo "Installing:$missing"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing
}
