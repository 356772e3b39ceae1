#pragma once

class ProjectTable;

// Fills the options of a freshly appended project row, in this order: Compression 6,
// PixelFormat 1 ("256 Colors"), PickColor 0xFFFFFF (white), TwoxSize 400, the four platform
// flags true, ResampleFilter 6 (Mitchell). Paths and ID stay empty; the row is not stored.
void applyNewProjectDefaults(ProjectTable &table);
