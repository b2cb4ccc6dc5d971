// The window's menu bar, built from one table.
//
// Every menu, item and separator is a row, in the order they appear: the menu it goes in, its
// object name, its caption with the accelerator, the handler it runs, whether it is checkable and
// checked at first, the exclusive group it belongs to, where the window keeps it and its
// shortcuts. BuildMenus makes the rows in one loop and runs every handler under the window's
// command guard, so each item is a command like any button.
#pragma once

namespace colvane {

class TForm1;

/// Builds the window's menu bar from the table and hands the window the items it keeps.
void BuildMenus(TForm1& form);

}  // namespace colvane
