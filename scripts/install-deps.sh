#!/usr/bin/env bash
# Installs every package the build, the program and the tests need (Debian 12, as root).
set -euo pipefail
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  build-essential cmake ninja-build ccache mold pkg-config git \
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools \
  qt6-multimedia-dev qt6-svg-dev qt6-tools-dev-tools libqt6sql6-sqlite libqt6opengl6-dev \
  qml6-module-qtqml qml6-module-qtqml-workerscript qml6-module-qtqml-models \
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-controls \
  qml6-module-qtquick-templates qml6-module-qtquick-layouts qml6-module-qtquick-dialogs \
  qml6-module-qtquick-shapes qml6-module-qttest qml6-module-qt-labs-platform \
  qml6-module-qtmultimedia qml6-module-qtquick-particles qml6-module-qt-labs-folderlistmodel \
  libqt6svg6 qt6-qpa-plugins \
  zlib1g-dev libdeflate-dev libsimdjson-dev libssl-dev libquazip1-qt6-dev qtkeychain-qt6-dev \
  libgtest-dev libbenchmark-dev \
  fonts-roboto fonts-ocr-a \
  xvfb xauth xdotool imagemagick openssl gnome-keyring dbus dbus-x11 libsecret-tools iproute2
