#pragma once
// The drop-down menus of the panel's tool buttons (resources 140, 141, 142, 143, 149,
// 212, 223, 229, 468) and their language texts.
#include "platform/ui/Menu.h"

/// Registers the nine drop-down menu resources with their built-in texts.
void RegisterToolMenus();

/// Replaces the text of every item of a drop-down menu by its language text (ids stay);
/// a null menu is left alone.
void ApplyToolMenuText(plat::Menu menu);
