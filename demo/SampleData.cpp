/*
 * Builds the demo's data in memory: a fish table with drawn pictures, and a wavy background bitmap
 * put together byte by byte. CreateSampleTable defines the columns, creates and opens the table,
 * then walks kSpecies; for each entry AddSpecies appends one record, with a picture from
 * SpeciesPicture and DrawSpecies. An entry's position in kSpecies drives its number, its sighting
 * mark and the look and format of its picture, so inserting one in the middle changes the records
 * after it. MakeBackgroundBitmap shares no state with the table code.
 */
#include "demo/SampleData.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"
#include "platform/data/DBTables.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Jpeg.h"

namespace demo {

namespace {

// One entry of kSpecies. The strings point at literals, so nothing has to free them. Entries are
// filled by position, so a new order of members here must be carried into each of them.
struct TSpecies {
  const char* Category;
  const char* CommonName;
  const char* ScientificName;
  // Whole centimetres; AddSpecies derives the inches from it, so the two columns cannot disagree.
  int LengthCm;
  const char* Notes;
  // Fills the body ellipse, while Fins fills the tail, the back fin and the stripe. The two
  // colours need to differ for the stripe to stand out.
  TColor Body;
  TColor Fins;
};

// Lengths are the usual adult size, rounded; the notes are a diver's log in our own words.
const TSpecies kSpecies[] = {
    {"Angelfish", "Queen Angelfish", "Holacanthus ciliaris", 45,
     "Blue and gold, with a dark crown spot ringed in blue. Grazes on sponges along the reef "
     "wall and rarely strays far from its ledge.", RGB(40, 90, 200), RGB(250, 200, 30)},
    {"Angelfish", "French Angelfish", "Pomacanthus paru", 41,
     "Black scales edged in yellow. Usually seen in pairs that patrol the same coral heads "
     "every morning.", RGB(30, 30, 40), RGB(240, 210, 40)},
    {"Butterflyfish", "Foureye Butterflyfish", "Chaetodon capistratus", 15,
     "A dark false eye near the tail confuses anything that tries to catch it. Picks at coral "
     "polyps in shallow water.", RGB(225, 225, 210), RGB(60, 60, 60)},
    {"Butterflyfish", "Raccoon Butterflyfish", "Chaetodon lunula", 20,
     "Named for the dark mask over its eyes. Feeds at night and rests under ledges by day.",
     RGB(245, 190, 40), RGB(40, 40, 40)},
    {"Damselfish", "Clown Anemonefish", "Amphiprion percula", 11,
     "Lives among the stinging arms of an anemone, protected by a coat of mucus. Bold enough "
     "to nip at a diver's mask.", RGB(250, 120, 20), RGB(255, 255, 255)},
    {"Damselfish", "Sergeant Major", "Abudefduf saxatilis", 23,
     "Five dark bars on a yellow back. Males guard purple egg patches on rocks and chase away "
     "much larger fish.", RGB(240, 230, 90), RGB(30, 30, 30)},
    {"Wrasse", "Bluehead Wrasse", "Thalassoma bifasciatum", 25,
     "Most start out yellow; a few large males turn blue headed. Sets up cleaning stations "
     "where bigger fish wait their turn.", RGB(250, 220, 60), RGB(30, 70, 200)},
    {"Wrasse", "Humphead Wrasse", "Cheilinus undulatus", 229,
     "A huge, slow reef fish with a bulging forehead and thick lips. Curious, and known to "
     "follow divers along the reef edge.", RGB(40, 140, 120), RGB(20, 90, 80)},
    {"Parrotfish", "Stoplight Parrotfish", "Sparisoma viride", 64,
     "Scrapes algae off dead coral with beak-like teeth; the crunching can be heard underwater. "
     "Much of the white sand on the reef passes through fish like this one.", RGB(30, 170, 110),
     RGB(240, 200, 40)},
    {"Parrotfish", "Rainbow Parrotfish", "Scarus guacamaia", 120,
     "Orange fins on a green body. Travels in loose groups between mangrove roots and the reef.",
     RGB(60, 160, 60), RGB(240, 120, 30)},
    {"Surgeonfish", "Blue Tang", "Acanthurus coeruleus", 39,
     "Carries a sharp blade on each side of the tail. Grazes in large schools that sweep "
     "across the shallows.", RGB(40, 80, 210), RGB(250, 220, 60)},
    {"Surgeonfish", "Yellow Tang", "Zebrasoma flavescens", 20,
     "Bright lemon yellow by day, duller with a pale band at night. Keeps turf algae short on "
     "the reef top.", RGB(250, 225, 30), RGB(255, 255, 255)},
    {"Triggerfish", "Queen Triggerfish", "Balistes vetula", 60,
     "Blue lines sweep back from its eyes. Blows jets of water into the sand to uncover sea "
     "urchins.", RGB(90, 130, 170), RGB(40, 90, 220)},
    {"Triggerfish", "Clown Triggerfish", "Balistoides conspicillum", 50,
     "Large white spots on a dark belly and a yellow saddle. Wedges itself into a crack with "
     "its locking spine when threatened.", RGB(30, 30, 50), RGB(250, 250, 250)},
    {"Grouper", "Nassau Grouper", "Epinephelus striatus", 122,
     "Can change its stripes from dark to pale in a few seconds. Gathers in great numbers at a "
     "few sites to spawn around the full moon.", RGB(170, 140, 110), RGB(90, 60, 40)},
    {"Grouper", "Coral Hind", "Cephalopholis miniata", 45,
     "Red with fine blue dots. Waits motionless in a cave mouth for small fish to pass.",
     RGB(210, 40, 40), RGB(60, 120, 230)},
    {"Snapper", "Yellowtail Snapper", "Ocyurus chrysurus", 86,
     "A yellow stripe runs from snout to forked tail. Hangs above the reef in loose groups and "
     "comes close when food is in the water.", RGB(200, 200, 220), RGB(250, 210, 30)},
    {"Snapper", "Red Snapper", "Lutjanus campechanus", 100,
     "Deep pink to red. Prefers rocky banks and wrecks offshore rather than the shallow reef.",
     RGB(230, 80, 90), RGB(200, 40, 60)},
    {"Squirrelfish", "Longspine Squirrelfish", "Holocentrus adscensionis", 30,
     "Large eyes for hunting at night. Hides in crevices by day and grunts when disturbed.",
     RGB(220, 60, 50), RGB(250, 240, 200)},
    {"Jack", "Crevalle Jack", "Caranx hippos", 101,
     "A fast silver hunter that drives bait fish to the surface in tight packs.",
     RGB(180, 190, 200), RGB(230, 200, 60)},
    {"Jack", "Bar Jack", "Caranx ruber", 59,
     "A dark band runs along its back into the lower tail. Often shadows rays and goatfish to "
     "snatch what they stir up.", RGB(190, 200, 215), RGB(20, 40, 90)},
    {"Barracuda", "Great Barracuda", "Sphyraena barracuda", 140,
     "Long and silver with a jutting jaw full of teeth. Hovers near divers out of curiosity "
     "rather than hunger.", RGB(170, 180, 190), RGB(60, 70, 80)},
    {"Eel", "Green Moray", "Gymnothorax funebris", 180,
     "Its green colour is a yellow mucus over dark blue skin. Opens and closes its mouth to "
     "breathe, which looks more threatening than it is.", RGB(90, 140, 50), RGB(70, 110, 40)},
    {"Eel", "Spotted Moray", "Gymnothorax moringa", 90,
     "White with dense dark speckles. Pokes its head out of coral rubble at dusk to hunt.",
     RGB(240, 235, 210), RGB(50, 40, 30)},
    {"Ray", "Southern Stingray", "Hypanus americanus", 150,
     "Buries itself in sand with only the eyes showing. Length given is the width of the disc.",
     RGB(120, 110, 90), RGB(80, 70, 60)},
    {"Ray", "Spotted Eagle Ray", "Aetobatus narinari", 300,
     "White spots on a dark back and a long whip of a tail. Glides over sand flats in small "
     "groups, digging for clams.", RGB(40, 50, 80), RGB(250, 250, 250)},
    {"Shark", "Nurse Shark", "Ginglymostoma cirratum", 300,
     "Spends the day resting on the bottom in piles under ledges. Sucks prey out of holes with "
     "a powerful gulp.", RGB(160, 130, 90), RGB(130, 100, 70)},
    {"Shark", "Blacktip Reef Shark", "Carcharhinus melanopterus", 160,
     "Black tips on every fin. Patrols the shallow lagoon, sometimes with its dorsal fin above "
     "the water.", RGB(170, 170, 160), RGB(20, 20, 20)},
    {"Scorpionfish", "Red Lionfish", "Pterois volitans", 38,
     "Fanned fins with venomous spines. Corners small fish with spread pectoral fins before "
     "swallowing them whole.", RGB(200, 70, 50), RGB(250, 230, 220)},
    {"Pufferfish", "Porcupinefish", "Diodon hystrix", 50,
     "Swallows water to blow up into a spiny ball. Large eyes and a gentle look hide strong "
     "jaws that crush crabs.", RGB(200, 190, 150), RGB(90, 80, 60)},
    {"Pufferfish", "Sharpnose Puffer", "Canthigaster rostrata", 12,
     "Tiny, with blue lines around the eyes. Its skin carries a toxin that keeps most hunters "
     "away.", RGB(230, 140, 60), RGB(40, 110, 200)},
    {"Boxfish", "Yellow Boxfish", "Ostracion cubicus", 45,
     "Young ones are yellow cubes with black dots. Swims by sculling its small fins, like a "
     "hovering toy.", RGB(250, 215, 40), RGB(20, 20, 20)},
    {"Goatfish", "Yellow Goatfish", "Mulloidichthys martinicus", 39,
     "Two barbels under the chin probe the sand for worms. Other fish follow it to share what "
     "it digs up.", RGB(230, 230, 220), RGB(250, 210, 40)},
    {"Wrasse", "Hogfish", "Lachnolaimus maximus", 91,
     "A long snout roots through sand like a pig's. The first spines of its back fin trail "
     "like streamers.", RGB(230, 170, 150), RGB(120, 50, 60)},
    {"Seahorse", "Lined Seahorse", "Hippocampus erectus", 17,
     "Holds on to sea grass with its tail. The male carries the eggs in a pouch until they "
     "hatch.", RGB(210, 160, 60), RGB(150, 100, 40)},
};

// A side view of a fish on open water: body, tail, fin, stripe and eye.
void DrawSpecies(TBitmap* bitmap, const TSpecies& s, int index) {
  // The shapes below use fixed coordinates that suit this size; they do not scale with w and h.
  const int w = 120, h = 80;
  bitmap->SetSize(w, h);
  TCanvas* c = bitmap->Canvas();
  for (int y = 0; y < h; y += 4) {
    // Each band of 4 rows is a little darker than the one above: y = 0 gives RGB(150, 200, 235),
    // the last band at y = 76 gives RGB(112, 175, 216). The height is a multiple of 4, so the
    // bands fill it exactly.
    c->Brush()->SetColor(RGB(150 - y / 2, 200 - y / 3, 235 - y / 4));
    c->FillRect(Rect(0, y, w, y + 4));
  }
  // Cycles through -1, 0 and 1, moving the tail's outer corners by 3 pixels: index 0 puts them at
  // y = 17 and 63, index 2 at y = 23 and 57, a narrower tail.
  const int tilt = (index % 3) - 1;
  c->Pen()->SetColor(RGB(20, 30, 40));
  c->Brush()->SetColor(s.Fins);
  // Tail and back fin come before the body, which then covers the tail's point at (34, 40) and the
  // fin's base. Drawn later, they would lie on top of it.
  c->Polygon({Point(14, 20 + tilt * 3), Point(34, 40), Point(14, 60 - tilt * 3)});
  c->Polygon({Point(50, 22), Point(70, 8), Point(82, 24)});
  c->Brush()->SetColor(s.Body);
  c->Ellipse(28, 18, 108, 62);
  c->Brush()->SetColor(s.Fins);
  // The stripe moves right by 0, 3, 6 or 9 pixels, so its left edge lies between 58 and 67 and it
  // stays inside the body ellipse.
  c->Rectangle(58 + index % 4 * 3, 22, 63 + index % 4 * 3, 58);
  c->Brush()->SetColor(clWhite);
  c->Ellipse(88, 30, 98, 40);
  c->Brush()->SetColor(clBlack);
  c->Ellipse(92, 33, 96, 37);
}

// Even rows hold bitmap file data, odd rows JPEG data, as pictures of both kinds occur in
// real tables.
String SpeciesPicture(const TSpecies& s, int index) {
  TBitmap bitmap;
  DrawSpecies(&bitmap, s, index);
  if (index % 2 == 0) {
    // Fixes the depth, so the stored data does not depend on the format the bitmap was created
    // with.
    bitmap.SetPixelFormat(pf24bit);
    return GraphicFileBytes(&bitmap);
  }
  TJPEGImage jpeg;
  jpeg.CompressBitmap(&bitmap, 90);
  return GraphicFileBytes(&jpeg);
}

// The order is a contract with AddSpecies, which reaches the fields by position, 0 to 8. Clear
// drops definitions already held, so the same names are not added twice.
void DefineFields(TTable* table) {
  TFieldDefs& defs = table->FieldDefs();
  defs.Clear();
  // The last argument makes the column required; the 0 is a size, which a float column has no use
  // for.
  defs.Add("Species No", ftFloat, 0, true);
  // String sizes are upper limits: the longest category, Butterflyfish, takes 13 of the 15
  // characters. Check all three sizes when adding a species.
  defs.Add("Category", ftString, 15);
  defs.Add("Common Name", ftString, 30);
  defs.Add("Scientific Name", ftString, 40);
  defs.Add("Length (cm)", ftInteger);
  defs.Add("Length (in)", ftFloat);
  defs.Add("Sighted", ftBoolean);
  defs.Add("Notes", ftMemo);
  defs.Add("Picture", ftGraphic);
}

// Append starts a new record and Post stores it, so the assignments have to stand between the two.
void AddSpecies(TTable* table, const TSpecies& s, int index) {
  table->Append();
  // Numbers rise in tens from 90000, so index 2 gets 90020 and no two entries share a number.
  table->Fields()[0]->SetAsFloat(90000 + index * 10);
  table->Fields()[1]->SetAsString(s.Category);
  table->Fields()[2]->SetAsString(s.CommonName);
  table->Fields()[3]->SetAsString(s.ScientificName);
  table->Fields()[4]->SetAsInteger(s.LengthCm);
  // Rounds to one decimal: 45 / 2.54 is 17.716..., ten times that rounds to 177, and 17.7 is
  // stored.
  table->Fields()[5]->SetAsFloat(std::round(s.LengthCm / 2.54 * 10) / 10);
  // False for indexes 1, 4, 7 and so on, so the column holds both values.
  table->Fields()[6]->SetAsBoolean(index % 3 != 1);
  table->Fields()[7]->SetAsString(s.Notes);
  // The cast is unchecked and relies on position 8 being the ftGraphic column, a blob type. If
  // that column moves, this index must move with it.
  static_cast<TBlobField*>(table->Fields()[8])->SetBlobData(SpeciesPicture(s, index));
  table->Post();
}

}  // namespace

// Taken from the array itself, so the fill loop follows when entries are added or removed.
int SampleSpeciesCount() { return static_cast<int>(std::size(kSpecies)); }

// The order of steps matters: an existing table is deleted first, the definitions come before
// CreateTable, and Open comes before the appends, which need an open dataset. The old records are
// gone even if a later step raises an exception.
void CreateSampleTable(const String& DatabaseName) {
  auto table = std::make_unique<TTable>(nullptr);
  table->SetDatabaseName(DatabaseName);
  table->SetTableName("BioLife.DB");
  if (table->Exists()) table->DeleteTable();
  DefineFields(table.get());
  table->CreateTable();
  table->Open();
  for (int i = 0; i < SampleSpeciesCount(); ++i) AddSpecies(table.get(), kSpecies[i], i);
  table->Close();
}

String MakeBackgroundBitmap() {
  const int width = 1024, height = 768, colours = 256;
  // Pixels start after a 14-byte file header, a 40-byte info header and four bytes per palette
  // colour: 14 + 40 + 1024 = 1078. With one byte per pixel the file is 1078 + 786432 = 787510
  // bytes long.
  const int pixelOffset = 14 + 40 + colours * 4;
  const int fileSize = pixelOffset + width * height;
  String data;
  data.reserve(static_cast<size_t>(fileSize));
  // Bitmap headers are little-endian, so the low byte goes first: 787510 is 0x000C0436 and is
  // written as 36 04 0C 00.
  auto put16 = [&](int v) { data += char(v & 0xFF); data += char((v >> 8) & 0xFF); };
  auto put32 = [&](int v) { put16(v & 0xFFFF); put16((v >> 16) & 0xFFFF); };
  data += "BM";
  put32(fileSize); put32(0); put32(pixelOffset);
  // The positive height tells readers that rows run from the bottom up, the order the pixel loop
  // below has to keep.
  put32(40); put32(width); put32(height); put16(1); put16(8); put32(0);
  put32(width * height); put32(2835); put32(2835); put32(colours); put32(0);
  // Pale sea colours from a light aqua to a soft blue, so cell text stays readable on top.
  for (int i = 0; i < colours; ++i) {
    // t runs from 0 to 1, taking the palette from RGB(232, 244, 246) at entry 0 to RGB(160, 200,
    // 220) at entry 255. The format wants blue first and a fourth byte of zero.
    const double t = i / 255.0;
    data += char(static_cast<int>(246 - 26 * t));   // blue
    data += char(static_cast<int>(244 - 44 * t));   // green
    data += char(static_cast<int>(232 - 72 * t));   // red
    data += char(0);
  }
  // Rows are stored bottom up; each is a whole number of 4-byte groups already (1024 bytes).
  for (int row = height - 1; row >= 0; --row) {
    for (int x = 0; x < width; ++x) {
      // Amplitudes of 1, 0.8 and 0.6 keep the sum between -2.4 and 2.4. The inner sine shifts the
      // first wave by up to 2 radians, 114 pixels across, which bends its bands.
      const double wave = std::sin(x / 57.0 + std::sin(row / 83.0) * 2.0) +
                          std::sin(row / 41.0 + x / 131.0) * 0.8 +
                          std::sin((x + row) / 211.0) * 0.6;
      // Maps -2.4 to 2.4 onto 0 to 255; a wave of 0 gives 127.5, cut to 127. If an amplitude
      // changes, 2.4 and 4.8 must change too, or the clamp flattens the peaks.
      int index = static_cast<int>((wave + 2.4) / 4.8 * 255.0);
      data += char(std::clamp(index, 0, 255));
    }
  }
  return data;
}

}  // namespace demo
