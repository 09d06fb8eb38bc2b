#pragma once
// Pictures and BLOB fields taking each other: Picture->Assign(Field) reads the field's data as
// a bitmap file (with or without the database's graphic header; empty data gives an empty
// bitmap), Field->Assign(Picture) stores a bitmap as bitmap file data.

// Installs the field hooks of the data layer; later calls do nothing.
void RegisterBlobPictures();
