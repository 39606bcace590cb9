import QtQuick

// The test module window under a second class name, for windows with every menu switch.
TestWin {}
