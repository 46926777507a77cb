// Replaced by the compiled resource bundle.
