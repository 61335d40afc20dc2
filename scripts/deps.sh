# Installs the Debian packages that building and testing Gaugefit need,
# when any of them is missing. Sourced by scripts/run and scripts/test.
GAUGEFIT_PACKAGES="cmake make g++ qt6-base-dev qt6-qpa-plugins libgl-dev libgtest-dev fonts-dejavu-core locales xvfb xauth clang libclang-rt-14-dev clang-format clang-tidy ccache"

gaugefit_install_deps() {
  local missing=""
  for p in $GAUGEFIT_PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  echo "Installing:$missing"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing
}
