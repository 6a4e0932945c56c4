# Sourced by the scripts: installs the Debian packages a command needs.

# ensure_packages PACKAGE...: installs the packages that are missing. As root
# it runs apt-get (updating the package lists once); otherwise it names them
# and stops.
ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "Install them as root (apt-get install ${missing[*]}) and run this command again." >&2
    exit 1
  fi
  echo "Installing ${missing[*]} ..." >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >&2 || exit 1
  apt-get install -y -qq "${missing[@]}" >&2 || exit 1
}

# ensure_foreign_architecture ARCH: lets dpkg install packages of ARCH (Wine's
# 32-bit side is Debian's wine32:i386). As root it adds the architecture, and
# ensure_packages then updates the package lists; otherwise it says so and stops.
ensure_foreign_architecture() {
  dpkg --print-foreign-architectures | grep -qx "$1" && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "dpkg does not install packages of the architecture $1." >&2
    echo "Add it as root (dpkg --add-architecture $1) and run this command again." >&2
    exit 1
  fi
  echo "Adding the architecture $1 ..." >&2
  dpkg --add-architecture "$1" || exit 1
}

NATIVE_PACKAGES=(cmake ninja-build g++ pkg-config libxml2-dev libcli11-dev libncurses-dev tmux)
# clang with libFuzzer and the sanitizers' runtimes, for scripts/fuzz.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# The cross builds for x64 and x86 and Wine of both bitnesses to run them.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64 g++-mingw-w64-i686 mingw-w64-tools wine64 wine wine32:i386 libwine-dev xvfb xauth)
