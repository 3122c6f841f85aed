#pragma once

#include <vector>

namespace vorsel {

// One caption in both languages, as the language switches write it.
struct CaptionRow
{
    const char* window; // the window's object name
    const char* control; // the control's object name (a menu, menu item, dialog, label or button); "" for the title
    const char* russian;
    const char* english;
};

// Every caption the switches rewrite, in the order they write them: the main window, its menu and its file dialogs,
// then the About, move, search and welcome windows. Captions that keep their text in both languages have no row.
const std::vector<CaptionRow>& captionRows();

} // namespace vorsel

namespace vorsel {

// Accessible names of the controls that no label names, or whose caption alone says too little to a screen reader
// (two "Добавить" buttons, say), in the same form: the window's object name, the control's, and the two texts.
const std::vector<CaptionRow>& accessibleNameRows();

} // namespace vorsel
