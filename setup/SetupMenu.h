// Shift+F1: the setup menu tree.
#pragma once

void SetupMenu();
