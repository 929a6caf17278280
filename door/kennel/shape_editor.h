// The dog shape editor: the caller picks his dog's head, body and tail from
// a table of 42 characters, or sets the normal or the reverse dog.
#pragma once

#include <cstdint>

// The character a key picks, or -1 when the key is not in the table
// (letters in either case).
int PickedCharacter(uint8_t key);

void EditDogShape();
