#pragma once
// The demo's sample table: marine species with a number, a category, two names, a length in
// centimetres (the fifth field, an integer) and in inches, a sighting mark, notes and a picture.
// Everything in it, pictures included, is made here; nothing is read from elsewhere.

#include "platform/core/System.h"

namespace demo {

// How many species the table holds.
int SampleSpeciesCount();

// Makes the table "BioLife" in the database of DatabaseName (an alias or a path), replacing
// any table of that name, and fills it.
void CreateSampleTable(const String& DatabaseName);

// The background picture of the demo's grid as bitmap file data: 1024 x 768 pixels, 8 bits per
// pixel with a palette of 256 colours, uncompressed.
String MakeBackgroundBitmap();

}  // namespace demo
