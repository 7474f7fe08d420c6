#pragma once

// Key filters of entry fields: only digits, only numbers, only dates.
// A refused key sounds the beep (platform::beep) and is dropped.

class QLineEdit;

namespace framework {

// The routines on a key code (0-255), in and out: Backspace (8) and the
// filter's characters pass; anything else beeps and becomes 0.
void SoloCifre(int& keyAscii);   // "0"-"9"
void SoloNumeri(int& keyAscii);  // "0"-"9", "+", ",", "-", "."
void SoloDate(int& keyAscii);    // "0"-"9", "/"

enum class KeyFilter { Digits, Numbers, Dates };

// Fits a filter to an entry field: typed characters go through the routine
// (refused ones beep and are dropped), and pasted or dropped text is filtered
// the same way, character by character, with one beep when anything was
// dropped. Keys that type nothing (Enter, Tab, arrows, copy) are left alone.
void applyKeyFilter(QLineEdit* field, KeyFilter filter);

}  // namespace framework
