#pragma once
// Windows-1252 characters (being built).
