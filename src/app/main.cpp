// SPDX-License-Identifier: MIT
#include "app/AppEntry.h"

int main(int argc, char** argv)
{
    return duofolio::runApplication(argc, argv);
}
