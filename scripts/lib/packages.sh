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

NATIVE_PACKAGES=(cmake ninja-build g++ pkg-config libxml2-dev libcli11-dev libncurses-dev tmux)
# clang with libFuzzer and the sanitizers' runtimes, for scripts/fuzz.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
