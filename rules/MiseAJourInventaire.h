#pragma once

class TDataModuleBramVale;

// The stock update from a count file.
namespace regles {} // namespace regles
