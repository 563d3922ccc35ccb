// The text table and its lookup.
#include "verification/texts.h"

#include "platform/vcl/sys_utils.h"

// Translates by the English text itself: the header row picks the column, column 0 picks the row,
// and the cell where they meet is the answer. Editing a cell in column 0 therefore changes a key,
// and callers that still pass the old wording get it back untranslated.
const std::string TextTable[TextRows][TextColumns] = {
    {"English", "French"},
    {"Username", "Nom d\u2019utilisateur"},
    {"Have you followed the user instructions?", "Avez-vous suivi les instructions?"},
    {"User Instructions", "Instructions d\u2019utilisation"},
    {"Verification ready to begin", "La verification est pr\u00eate \u00e0 d\u00e9marrer"},
    {"Verification in progress, please wait...",
     "V\u00e9rification en cours , merci de patienter\u2026"},
    {"Verification Finished", "V\u00e9rification termin\u00e9e"},
    {"Result:", "R\u00e9sultat:"},
    {"PASSED!", "R\u00e9ussi"},
    {"Please CALIBRATE the probe", "Merci de caliber la sonde"},
    {"Yes", "Oui"},
    {"Verify", "V\u00e9rifier"},
    {"Exit", "Sortie"},
    {"Belmarin Verification", "V\u00e9rification Belmarin"},
    {"Probe not attached", "Sonde non attach\u00e9e"},
    {"Probe Attached", "Sonde attach\u00e9e"},
    {"Probe Found", "Sonde d\u00e9tect\u00e9 e"},
    {"Language:", "La langue:"},
};

std::string CurrentLanguage;

std::string LookupTranslation(const std::string& text) {
  const std::string language = AnsiUpperCase(CurrentLanguage);
  int column = -1;
  for (int c = 0; c < TextColumns && column < 0; ++c)
    if (AnsiUpperCase(TextTable[0][c]) == language) column = c;
  // Also keeps -1 from being used as an index below.
  if (column < 0) return text;
  // With "French" in effect, "yes" becomes "YES", matches the key of row 10 and returns "Oui" from
  // column 1.
  const std::string key = AnsiUpperCase(text);
  // Row 50 is not searched; it is empty like every row after 17.
  for (int r = 1; r < TextRows - 1; ++r)
    if (AnsiUpperCase(TextTable[r][0]) == key) return TextTable[r][column];
  return text;
}
