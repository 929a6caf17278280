// One race: five dogs run until all have finished, first and second are
// announced, and the outcome screen follows.
#pragma once

void RunRace();
