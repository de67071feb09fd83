#pragma once
// How the document asks the user for a new map's size and for the players' sides. The desktop
// shell implements these with its dialogs; headless callers leave them unset or give fixed answers.

class INewMapDialog {
public:
    virtual ~INewMapDialog() = default;
    // width and height come in as 128 x 128; false on Cancel.
    virtual bool Run(int& width, int& height) = 0;
};

class IPlayerTypesDialog {
public:
    virtual ~IPlayerTypesDialog() = default;
    // race[i] comes in as the side of Player i + 1 (0 Human, 1 Orc); false on Cancel.
    virtual bool Run(int race[8]) = 0;
};
