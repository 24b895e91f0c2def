# Sourced by run.sh and test.sh: installs the Debian packages the project needs when missing.
# shellcheck shell=bash

# What building the viewer takes. The About window's guide lists these two groups, read from
# here when the build is configured, so the guide and the scripts cannot tell different stories.
DUOFOLIO_BUILD_PACKAGES=(
    cmake ninja-build g++ ccache lld pkgconf
    qt6-base-dev qt6-image-formats-plugins zlib1g-dev libpng-dev libjpeg62-turbo-dev
    libdeflate-dev libarchive-dev
    libavif-dev libjxl-dev libheif-dev libwebp-dev
    # the archive readers for what libarchive cannot read, and the unpacking helper's sandbox
    unar 7zip bubblewrap
    # Qt SQL's SQLite driver, a plugin: the store of books read
    libqt6sql6-sqlite
    # lupdate and lrelease, which check and build the translations; Qt's own translations, so
    # its dialogs and buttons speak the language the viewer does
    qt6-l10n-tools qt6-translations-l10n
)
# What making the Debian package takes besides.
DUOFOLIO_DEB_PACKAGES=(dpkg-dev file)
# What the tests and the package's checks take besides.
DUOFOLIO_TEST_PACKAGES=(
    libgtest-dev libgmock-dev
    xvfb xauth xdotool x11-utils xdg-utils imagemagick
    # a real window manager for the end-to-end tests of the window's placement
    openbox
    fonts-ipafont-gothic
    zip unzip p7zip-full libarchive-tools python3 desktop-file-utils
    lintian appstream
    # PngSuite and other decoders' test pictures (under /usr/share/go-1.19/src/image), and Go's
    # and Python's test archives, for the loader and archive tests
    golang-1.19-src libpython3.11-testsuite
    # The AVIF, JPEG XL, WebP and HEIF tools that write the loader tests' files and decode
    # them for reference
    libavif-bin libjxl-tools webp libheif-examples
    # cjpeg, which writes the JPEG files of the header-size tests
    libjpeg-turbo-progs
)
DUOFOLIO_PACKAGES=("${DUOFOLIO_BUILD_PACKAGES[@]}" "${DUOFOLIO_DEB_PACKAGES[@]}" "${DUOFOLIO_TEST_PACKAGES[@]}")

duofolio_install_packages() {
    local missing=()
    local package
    for package in "${DUOFOLIO_PACKAGES[@]}" "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    # Two builds started at once (separate work trees) wait for each other's apt-get rather than
    # failing on dpkg's lock.
    $sudo flock /tmp/duofolio-apt.lock apt-get -o DPkg::Lock::Timeout=600 update -qq
    DEBIAN_FRONTEND=noninteractive $sudo flock /tmp/duofolio-apt.lock \
        apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
}

# The options of build/, the folder ./run.sh and ./test.sh share: the viewer ./run.sh starts
# is the one the tests ran and the Debian package holds.
DUOFOLIO_BUILD_OPTIONS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)

# Configures (once) and builds a build folder.
#   duofolio_build FOLDER [CMAKE OPTIONS...] [--target TARGET...]
# Without --target, everything the folder holds (tests included) is built.
duofolio_build() {
    local dir=$1
    shift
    local options=() targets=()
    while [ $# -gt 0 ] && [ "$1" != --target ]; do
        options+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    targets=("$@")
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S . -B "$dir" -G Ninja "${options[@]}"
    fi
    cmake --build "$dir" -j "$(nproc)" ${targets[@]+--target "${targets[@]}"}
}
