#pragma once
// What assistive technology is told about two kinds of button, where Qt's own answer misleads:
//  - a radio button that is not auto-exclusive (those of CRadioGroup) is a radio button still,
//    not a check box, and its action clicks it as a user does;
//  - a toolbar button with a command is named by its tooltip, and its action clicks it, so that
//    a checkable one runs its command instead of only flipping its own state.
// Installed once, before the first of those buttons is asked for; later calls do nothing.
void InstallAccessibleButtons();
