// Stands for the game's board header in the include check's planted crossings.
#pragma once
