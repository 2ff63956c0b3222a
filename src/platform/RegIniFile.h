#pragma once
// The per-user settings store (being built).
