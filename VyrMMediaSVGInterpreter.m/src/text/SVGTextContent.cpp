/*
 * Cleans one piece of text in up to three passes: character replacement, trimming at the edges of
 * an outermost element, then collapsing of blanks; with preserve only the first pass runs.
 */
#include "text/SVGTextContent.h"

std::string SVGNormaliseTextPiece(std::string_view iText, const SVGTextPiece& iPiece) {
  std::string text;
  text.reserve(iText.size());
  for (char c : iText) {
    if (c == '\r') continue;
    if (c == '\n' && !iPiece.preserve) continue;
    text += c == '\t' || c == '\n' ? ' ' : c;
  }
  if (iPiece.preserve) return text;
  if (iPiece.outermost) {
    // Both finds answer npos for a piece of blanks only, which empties it.
    if (iPiece.first) text.erase(0, text.find_first_not_of(' '));
    if (iPiece.last) text.erase(text.find_last_not_of(' ') + 1);
  }
  std::string collapsed;
  collapsed.reserve(text.size());
  // Two blanks left side by side by a removed newline also become one here.
  for (char c : text)
    if (c != ' ' || collapsed.empty() || collapsed.back() != ' ') collapsed += c;
  return collapsed;
}
