// Stands for the report's header in the planted tree.
#pragma once
