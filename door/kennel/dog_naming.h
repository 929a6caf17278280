// A first-time caller gets his dog: the introduction, the dog's name and his
// record in ZARVO.NAM. A known caller can rename his dog.
#pragma once

void IntroduceNewPlayer();
void ChangeDogName();
