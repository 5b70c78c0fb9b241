#pragma once
// The fields pane of the main window, following the tree's current row (a
// group row shows the table it was made from, its main table): under the
// tree in a splitter of their own, or as a widget for the window to place.
#include <QWidget>

namespace morvane {

class MainWindow;
class TFieldsPane;

// The splitter to place where the tree would stand; pane gets the new pane.
QWidget* AttachFieldsPane(MainWindow& window, QWidget* parent, TFieldsPane*& pane);
// The pane alone, with parent as its parent.
TFieldsPane* MakeFieldsPane(MainWindow& window, QWidget* parent);

} // namespace morvane
