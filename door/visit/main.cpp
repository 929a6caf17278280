#include "door/visit/startup.h"

int main(int argc, char** argv) {
  RunVisit(argc, argv);
}
