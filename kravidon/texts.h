/*
 * Gathers the strings that the screens and orders print, as inline constants, so that the sources
 * including them share one copy of each. Cell texts go into the sector map through set_cell, which
 * for instance puts kEmptyCell where a ship was destroyed. Prefixes are handed to report, and the
 * message itself is printed after them. Pictures go through format_using, which fills their fields
 * with the listed values in order, so a change to a picture has to match the values at each call.
 */
#pragma once
// The fixed texts of Kravidon: the cells of the sector map, the names of the devices
// and orders, the report prefixes and the pictures that reports are printed through.
// Cell texts are CP437.
#include <array>
#include <string>

#include "console/cp437.h"

namespace gamepack::kravidon {

inline const std::string kTitlePhrase = " G R A N D   K R A V I D O N ";
inline const std::string kVersion = "Kravidon  Version 5.5";

// Each cell text is exactly three CP437 bytes long, so any one can overwrite another without
// shifting the rest of the row.
inline const std::string kEmptyCell = "   ";
inline const std::string kStarbaseCell = cp437("╟Ö╢");
inline const std::string kVindicatorCell = cp437("°Ö°");
inline const std::string kMerchantCell = "<O>";
inline const std::string kGraxianShape1 = cp437("⌐º¬");
inline const std::string kGraxianShape2 = "}" + cp437("º") + "{";
inline const std::string kGraxianShape3 = "/V\\";
// Byte 0xFF looks blank in CP437, so this cell appears empty on the screen and yet differs from
// kEmptyCell when texts are compared.
inline const std::string kCloakedShape = std::string(" ") + '\xff' + " ";
inline const std::string kStarPlain = " * ";
inline const std::string kStarDim = cp437(" ∙ ");
inline const std::string kStarBright = std::string(" ") + '\x0f' + " ";

inline const std::string kIndent = "     ";
inline const std::string kEngineer = "Chief Engineer Brody reports:  ";
inline const std::string kHelm = "Lt. Maro reports:  ";
inline const std::string kShieldPrefix = "Shield Control reports:  ";
inline const std::string kSpacewing = "Lt. Nalia reports message from Spacewing Command:  ";
inline const std::string kAcknowledge = "Captain, Spacewing requests you acknowlege:  ";

inline const std::string kPositionPicture = " AT SECTOR ##/## OF QUADRANT #/#";
inline const std::string kEnemyPicture = " GRAXIAN AT SECTOR ##/##";
// The span from one backslash to the other is a text field, and #### is a number field of four
// digits. Order S fills them with its label and the sum of both energy stores.
inline const std::string kAvailablePicture = "[ \\                  \\ #### ]";
inline const std::string kNoticePicture = "[ \\                       \\ ]";
inline const std::string kFunctionsPicture = cp437("║  \\                             \\ ║");
inline const std::string kHelpPicture = cp437("║  \\                      \\  ║");
inline const std::string kCoursePicture = "  <COURSE=#.##  RANGE=##.##>";

// Devices 0 to 10, then the labels of the orders (11 to 20) and of the computer's
// commands (21 to 25).
inline const std::array<std::string, 26> kNames{
    "VINDICATOR HULL",
    "WARP DRIVE ENGINES",
    "RADAR SCAN SENSORS",
    "LASER SCAN SENSORS",
    "ENERGY SCANNER",
    "PHASER CONTROL",
    "PHOTON TUBES",
    "DAMAGE CONTROL",
    "SHIELD CONTROL",
    "LIBRARY-COMPUTER",
    "IMPULSE ENGINES",
    " <N>avigation",
    " <R>adar Scan Display",
    " <L>aser Scan Display",
    " <E>nergy Force Scan",
    " <P>haser Fire Control",
    " <T>orpedo Fire Control",
    " <D>amage Control Room",
    " <S>hield Control Room",
    " <C>omputer Command",
    "e<X>it to self-destruct sequence",
    "<G>alactic Cumulative Record",
    "<M>ission and Equipment Status Report",
    "<T>orpedo Guidance Control",
    "<S>tarbase Navigation",
    "<D>irection/Distance Calculator",
};

}  // namespace gamepack::kravidon
