//Maya ASCII 2019 scene
file -rdi 1 -ns "a" -rfn "aRN" -dr 1 "x.ma";
file -r -ns "a" -dr 1 -rfn "aRN" "x.ma";
file -r -ns "b" -rpr "P" -rfn "bRN" "/tmp/telvorin-fuzz-ref.ma";
createNode transform -s -n "persp";
	addAttr -ci true -sn "nts" -ln "notes" -dt "string";
	setAttr ".nts" -type "string" ( "a;" + "b\\" + "\\\"c" );
select -ne :lambert1;
	setAttr -k off ".io" yes;
	setAttr ".aal" -type "attributeAlias" {"a","b[0]"};
createNode mesh -n "m" -p "|persp";
	setAttr -s 2 ".vt[0:1]" -1 2 3 -4e-5 5 6;
setAttr "m.ftn" -type "string" "x";
// End
