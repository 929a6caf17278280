// One visit of one caller, from the file checks to the close.
#pragma once

[[noreturn]] void RunVisit(int argc, char** argv);
