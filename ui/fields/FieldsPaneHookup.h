#pragma once
// Puts the fields pane under the result tree of the main window: a vertical
// splitter holding both, the pane following the tree's current row (a group
// row shows the table it was made from, its main table).
#include <QWidget>

namespace morvane {

class TfrmMain;
class TFieldsPane;

// The splitter to place where the tree would stand; pane gets the new pane.
QWidget* AttachFieldsPane(TfrmMain& form, QWidget* parent, TFieldsPane*& pane);

} // namespace morvane
