//Maya ASCII 2024 scene
//Name: pier.ma
//Codeset: UTF-8
requires maya "2024";
currentUnit -l centimeter -a degree -t film;
fileInfo "application" "maya";
createNode transform -n "pier";
	addAttr -ci true -sn "nts" -ln "notes" -dt "string";
	setAttr ".nts" -type "string" (
		"\\brief Wooden pier, moored to the dock.\n"
		+ "\\author Jo Marsh\n\\date 2026-12-22\n"
		+ "\\requires rigs/mooring_rope.mb (the rope rig), pier_wood.png\n"
		+ "\\todo model the bollards");
createNode mesh -n "pierShape" -p "pier";
	setAttr -k off ".v";
createNode lambert -n "pier_paint";
createNode file -n "pier_wood";
	setAttr ".ftn" -type "string" "sourceimages/pier_wood.png";
connectAttr "pier_wood.oc" "pier_paint.c";
// End of pier.ma
