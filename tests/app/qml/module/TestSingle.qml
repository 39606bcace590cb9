import QtQuick

// The single-instance window of the window tests.
TestWin {
}
