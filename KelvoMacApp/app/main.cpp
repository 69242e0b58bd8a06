/*
 * Enters the program and passes arguments and exit status straight through.
 */
#include "KelvoMacApp/app/kelvo_app.h"

int main(int argc, char** argv) { return kelvo::app::run(argc, argv); }
