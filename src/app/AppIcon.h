#pragma once

#include <QIcon>

namespace zorvek {

// The program's own icon, drawn at the sizes the desktop asks for (16 to 256 pixels): the
// windows carry it, and the installed package gives the desktop the same pictures.
QIcon AppIcon();

// Starts decoding every picture of the icon on a thread of its own; the icon's later requests
// take them from there. AppIcon does this itself on X11, which hands the window manager all
// sizes of a window's icon as the window is made: the decoding then happens while the window
// is built, not between its making and its first frame.
void StartDecodingAppIconPictures();

} // namespace zorvek
